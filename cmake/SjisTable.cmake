# kestrel_sjis_table(<target> <table.txt> <namespace> <array-name>)
#
# Converts a readable UTF-8 text table into a C++ source whose strings hold the
# Shift-JIS (CP932) bytes, and adds it to <target>. The generated header is
# "<array-name>.h" in the target's binary include directory.
function(kestrel_sjis_table target table ns name)
  set(outdir ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(src ${outdir}/${name}.cpp)
  set(hdr ${outdir}/${name}.h)
  get_filename_component(abs_table ${table} ABSOLUTE)
  # Ninja creates the folders of a command's outputs; the Makefile generators
  # do not, so the folder is made when the project is configured.
  file(MAKE_DIRECTORY ${outdir})
  add_custom_command(
    OUTPUT ${src} ${hdr}
    COMMAND sjisgen ${abs_table} ${ns} ${name} ${src} ${hdr}
    DEPENDS sjisgen ${abs_table}
    COMMENT "Converting ${table} to Shift-JIS"
    VERBATIM)
  target_sources(${target} PRIVATE ${src} ${hdr})
  target_include_directories(${target} PUBLIC ${outdir})
endfunction()
