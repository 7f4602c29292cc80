// The reference runner: DOSBox without a window or sound, on a private
// drive C:. A generated batch file runs the program with standard input and
// output redirected to files and records its ERRORLEVEL through a ladder of
// IF ERRORLEVEL n GOTO lines (a redirect in an IF line would truncate its
// target even when the condition is false).
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/file.h"
#include "tools/dosrun/dosrun.h"

namespace dosrun {

namespace {

// These files share drive C: with the program's own and are filtered out of the outcome by name at
// the end of the run.
const char* const kInput = "IN$.TXT";
const char* const kOutput = "OUT$.TXT";
const char* const kCode = "RC$.TXT";
const char* const kBatch = "RUN$.BAT";

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Closing is part of the result, so an error reported only at that point still counts as a failed
// write.
bool writeTo(const std::string& path, const std::string& data) {
  platform::File f = platform::File::open(path, platform::OpenMode::Create);
  return f.isOpen() && f.writeAll(data.data(), data.size()) && f.close();
}

// Reads the top level of the drive only, and leaves out entries that cannot be read as files. Keys
// are upper-cased so that the listings before and after the run compare by DOS name.
std::map<std::string, std::string> listDrive(const std::string& dir) {
  std::map<std::string, std::string> files;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n == "." || n == "..") continue;
      if (auto data = platform::readWholeFile(dir + "/" + n)) files[upper(n)] = *data;
    }
    ::closedir(d);
  }
  return files;
}

// Removes the file or the directory with everything in it (links are
// removed, never followed).
void removeTree(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

// IF ERRORLEVEL n holds for codes of n or more, so the tests must run downwards from 255. For exit
// code 3 the lines for 255 to 4 fail, the line for 3 jumps to e3, and "3" goes to the code file.
// Code 0 falls through the whole ladder.
std::string batchFile(const std::string& program, const std::string& tail) {
  std::string b = "@echo off\r\n";
  b += program + (tail.empty() ? "" : " " + tail) + " <" + kInput + " >" + kOutput + "\r\n";
  for (int n = 255; n >= 1; --n) b += "if errorlevel " + std::to_string(n) + " goto e" + std::to_string(n) + "\r\n";
  b += std::string("echo 0 >") + kCode + "\r\ngoto end\r\n";
  for (int n = 255; n >= 1; --n) {
    b += ":e" + std::to_string(n) + "\r\necho " + std::to_string(n) + " >" + kCode + "\r\ngoto end\r\n";
  }
  b += ":end\r\n";
  return b;
}

// The autoexec section mounts the private folder as C: and runs the batch file. It uses CALL so
// that control comes back and the final "exit" closes DOSBox.
std::string config(const std::string& drive, int cycles) {
  return "[sdl]\nfullscreen=false\noutput=surface\n"
         "[dosbox]\nmachine=svga_s3\nmemsize=16\n"
         "[render]\nframeskip=10\n"
         "[cpu]\ncore=normal\ncputype=auto\ncycles=fixed " + std::to_string(cycles) + "\n"
         "[mixer]\nnosound=true\n"
         "[midi]\nmpu401=none\nmididevice=none\n"
         "[sblaster]\nsbtype=none\n[gus]\ngus=false\n"
         "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
         "[joystick]\njoysticktype=none\n"
         "[serial]\nserial1=disabled\nserial2=disabled\n"
         "[dos]\nxms=false\nems=false\numb=false\n"
         "[autoexec]\nmount c \"" + drive + "\"\nc:\ncall " + kBatch + "\nexit\n";
}

}  // namespace

// Looks for an executable named dosbox in each PATH entry, skipping empty ones. After the last
// entry s becomes p.size() + 1, which ends the loop.
bool dosboxAvailable() {
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "/usr/bin:/bin";
  size_t s = 0;
  while (s <= p.size()) {
    size_t e = p.find(':', s);
    if (e == std::string::npos) e = p.size();
    std::string dir = p.substr(s, e - s);
    if (!dir.empty() && ::access((dir + "/dosbox").c_str(), X_OK) == 0) return true;
    s = e + 1;
  }
  return false;
}

// Builds a temporary folder with the drive, a home directory and a configuration, runs DOSBox
// there as a child process, and compares the drive before and after. Once the folder exists, each
// way out must call removeTree, or it stays behind on the host.
RunOutcome runInDosbox(const RunRequest& request) {
  RunOutcome outcome;
  auto bytes = platform::readWholeFile(request.program);
  if (!bytes) {
    outcome.error = "cannot read " + request.program;
    return outcome;
  }
  bool isExe = bytes->size() >= 2 && (bytes->compare(0, 2, "MZ") == 0 || bytes->compare(0, 2, "ZM") == 0);
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kestrel-dosbox-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable buffer with a terminating
  // zero.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) {
    outcome.error = "cannot create a folder for DOSBox";
    return outcome;
  }
  std::string root = buf.data();
  std::string drive = root + "/c";
  std::string home = root + "/home";
  ::mkdir(drive.c_str(), 0700);
  ::mkdir(home.c_str(), 0700);
  std::string progName = isExe ? "PROG.EXE" : "PROG.COM";
  // The results of mkdir are not looked at: without the folder these writes fail and the run ends
  // here.
  bool written = writeTo(drive + "/" + progName, *bytes) && writeTo(drive + "/" + kInput, request.stdinData) &&
                 writeTo(drive + "/" + kBatch, batchFile(progName, request.commandTail)) &&
                 writeTo(root + "/dosbox.conf", config(drive, request.dosboxCycles));
  for (auto& [name, data] : request.files) written = written && writeTo(drive + "/" + upper(name), data);
  if (!written) {
    outcome.error = "cannot write the DOSBox drive";
    removeTree(root);
    return outcome;
  }
  // Taken after the request's files are written, so that only what the run itself creates or
  // changes shows up as a difference.
  std::map<std::string, std::string> before = listDrive(drive);

  pid_t pid = ::fork();
  if (pid < 0) {
    outcome.error = "fork failed";
    removeTree(root);
    return outcome;
  }
  if (pid == 0) {
    // DOSBox's own messages go to a log inside the temporary folder, which the parent quotes if
    // the run fails.
    int log = ::open((root + "/dosbox.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int devnull = ::open("/dev/null", O_RDONLY);
    ::dup2(devnull, 0);
    ::dup2(log, 1);
    ::dup2(log, 2);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // HOME points into the temporary folder, which keeps the user's own DOSBox settings out of the
    // run, and SDL's dummy drivers remove the need for a display or sound device.
    std::string conf = root + "/dosbox.conf";
    ::execlp("dosbox", "dosbox", "-conf", conf.c_str(), "-exit", static_cast<char*>(nullptr));
    // Reached only if DOSBox could not be started. _exit skips the exit handlers and buffered
    // output the child inherited, which belong to the parent.
    _exit(127);
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(request.timeoutSeconds);
  int status = 0;
  for (;;) {
    // WNOHANG makes this a poll, so the deadline can be checked every 5 ms while the child is
    // still running.
    pid_t w = ::waitpid(pid, &status, WNOHANG);
    if (w == pid) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);  // only the DOSBox process this run started
      ::waitpid(pid, &status, 0);
      outcome.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::map<std::string, std::string> after = listDrive(drive);
  outcome.out = after.count(kOutput) ? after[kOutput] : std::string();
  // The batch file writes the code file after the program has returned, so its presence shows that
  // the program ended. It is checked before the timeout: DOSBox may hang later and the exit code
  // still counts.
  if (after.count(kCode)) {
    outcome.completed = true;
    outcome.exitCode = std::atoi(after[kCode].c_str());
  } else if (outcome.timedOut) {
    outcome.error = "DOSBox did not finish in time";
  } else {
    auto log = platform::readWholeFile(root + "/dosbox.log");
    outcome.error = "DOSBox ended without running the program";
    // Only the last 400 characters of the log are kept.
    if (log) outcome.error += ": " + log->substr(log->size() > 400 ? log->size() - 400 : 0);
  }
  for (auto& [name, data] : after) {
    if (name == progName || name == kInput || name == kOutput || name == kCode || name == kBatch) continue;
    auto it = before.find(name);
    // Reports files that are new or whose contents differ; deleted files are not reported.
    if (it == before.end() || it->second != data) outcome.files[name] = data;
  }
  removeTree(root);
  return outcome;
}

}  // namespace dosrun
