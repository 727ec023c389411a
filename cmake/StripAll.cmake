# Strips every program and DLL below DIR with STRIP (cmake -P), so that the
# zip carries no debugging information and no symbol tables.
file(GLOB_RECURSE binaries ${DIR}/*.exe ${DIR}/*.dll)
foreach(binary IN LISTS binaries)
  execute_process(COMMAND ${STRIP} --strip-unneeded ${binary} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${STRIP} failed on ${binary}")
  endif()
endforeach()
