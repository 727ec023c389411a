# Static checks over the sources, run by `make test` as the CTest test
# static_check.cppcheck. The agreed set: cppcheck's warning, performance and
# portability groups (its style group is left out: it is mostly taste). A
# finding fails the test. Silence one only inline, with
# "// cppcheck-suppress <id>" and a comment saying why.
find_program(CPPCHECK_EXECUTABLE cppcheck)
if(CPPCHECK_EXECUTABLE)
  add_test(NAME static_check.cppcheck
           COMMAND ${CPPCHECK_EXECUTABLE}
                   --enable=warning,performance,portability
                   --std=c++20 --language=c++ --library=qt
                   --inline-suppr --error-exitcode=1 --quiet
                   -j 4
                   -I ${PROJECT_SOURCE_DIR}/src -U_WIN32 -i ${PROJECT_SOURCE_DIR}/src/platform/win32
                   ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/fuzz)
  # The Win32 backend, in the configuration it is built in.
  add_test(NAME static_check.cppcheck_win32
           COMMAND ${CPPCHECK_EXECUTABLE}
                   --enable=warning,performance,portability
                   --std=c++20 --language=c++
                   --inline-suppr --error-exitcode=1 --quiet
                   -I ${PROJECT_SOURCE_DIR}/src -D_WIN32
                   ${PROJECT_SOURCE_DIR}/src/platform/win32 ${PROJECT_SOURCE_DIR}/src/platform/Path.cpp)
  set_tests_properties(static_check.cppcheck static_check.cppcheck_win32 PROPERTIES TIMEOUT 600)
else()
  message(WARNING "cppcheck not found: the static check is not part of the tests (scripts/deps.sh installs it)")
endif()
