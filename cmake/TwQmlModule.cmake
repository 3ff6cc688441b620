# The C++ that qmlcachegen writes for compiled QML is not ours to keep -Wshadow-clean, and it
# compiles file by file, so our own sources keep the strict warnings in their batches.
function(tw_quiet_generated_qml target)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "/\\.rcc/qmlcache/")
  if(sources)
    set_source_files_properties(${sources} TARGET_DIRECTORY ${target}
      PROPERTIES COMPILE_OPTIONS "-Wno-shadow" SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()
