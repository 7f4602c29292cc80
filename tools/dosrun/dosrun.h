#pragma once
// Running DOS programs (.COM and MZ .EXE files) from tests.
//
// Two runners share one request and one outcome type:
//
//   runInDosbox    the reference: DOSBox started headless on a private drive
//                  C: holding the program and the request's files. About 0.7 s
//                  per run.
//   runInEmulator  fast and in-process: the program runs on the unicorn CPU
//                  emulator (with its 8087) and this library services the DOS
//                  calls a program of this toolchain makes (console and handle
//                  I/O, files, memory blocks, vectors, exit). Unknown services
//                  stop the run with a message in `error`, so that a gap shows
//                  up instead of a silently different result.
//
// Under both, standard input is the request's stdinData (as a redirected
// file) and standard output is captured; the program is C:\PROG.COM or
// C:\PROG.EXE, its command tail is the request's commandTail, and its current
// directory is C:\. Output written to standard error (handle 2) goes to the
// console under DOSBox, which cannot be captured; the emulator keeps it apart
// in `errOut`.
//
// Typical use:
//   dosrun::RunRequest r;
//   r.program = "/tmp/x/hello.exe";
//   dosrun::RunOutcome o = dosrun::runInEmulator(r);
//   EXPECT_TRUE(o.completed) << o.error;
//   EXPECT_EQ(o.exitCode, 0);
//   EXPECT_EQ(o.out, "Hello\r\n");
#include <cstdint>
#include <map>
#include <string>

namespace dosrun {

struct RunRequest {
  std::string program;       // host path of the .COM or .EXE file (the kind is
                             // taken from its first two bytes: "MZ" or "ZM" is EXE)
  std::string commandTail;   // text after the program name, without the leading blank
  std::string stdinData;     // contents of standard input
  // Files put on drive C: before the run, by DOS name ("DATA.TXT"). Names are
  // stored upper case.
  std::map<std::string, std::string> files;
  int timeoutSeconds = 30;                    // DOSBox: wall-clock limit
  int dosboxCycles = 200000;                  // DOSBox: fixed CPU cycles per millisecond
  uint64_t instructionLimit = 200'000'000;    // emulator: instruction cap
  bool countInstructions = false;             // emulator: fill RunOutcome::instructions
  uint64_t diskBytes = 0;                     // emulator: room on drive C: (0: no limit)
  // Emulator: load the program and stop before its first instruction (the
  // loader's fuzz target: random code would only test the CPU emulator).
  bool loadOnly = false;
};

struct RunOutcome {
  bool completed = false;  // the program ended by a DOS exit call
  bool timedOut = false;   // the time or instruction limit was hit
  int exitCode = -1;       // the program's exit code (ERRORLEVEL), 0-255
  std::string out;         // everything written to standard output
  std::string errOut;      // emulator only: what was written to handle 2
  std::string error;       // why the run did not complete, empty if it did
  uint64_t instructions = 0;  // emulator, when asked: instructions executed
  // Files on drive C: after the run that were not there before or changed,
  // by upper-case DOS name.
  std::map<std::string, std::string> files;
};

RunOutcome runInDosbox(const RunRequest& request);
RunOutcome runInEmulator(const RunRequest& request);

// True when DOSBox can be started on this machine (the binary is on PATH).
bool dosboxAvailable();

}  // namespace dosrun
