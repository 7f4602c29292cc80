/* Puts the coverage counters of the fuzz targets on pages of their own, so
   that the targets which run each input in a child process can share those
   pages with the child (fuzz_support.cpp). Added to the default script. */
SECTIONS {
  . = ALIGN(4096);
  __sancov_cntrs : { *(__sancov_cntrs) }
  . = ALIGN(4096);
  .sancov_pad : { BYTE(0); . = ALIGN(4096); }
}
INSERT AFTER .bss;
