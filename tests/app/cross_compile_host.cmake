# Compiles the Windows code path of the host program, with its resources, using MinGW-w64.
find_program(MINGW_CXX x86_64-w64-mingw32-g++ REQUIRED)
find_program(MINGW_WINDRES x86_64-w64-mingw32-windres REQUIRED)
find_program(MINGW_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
file(MAKE_DIRECTORY "${WORK_DIR}")

execute_process(
  COMMAND "${MINGW_WINDRES}" -O coff -I "${SOURCE_DIR}/host/windows" "${SOURCE_DIR}/host/windows/tolvek_app.rc"
          -o "${WORK_DIR}/tolvek_app_res.o"
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "windres failed: ${err}")
endif()

execute_process(
  COMMAND "${MINGW_CXX}" -std=c++20 -O1 -Wall -Wextra -Werror -municode -mwindows -static
          -I "${SOURCE_DIR}/host" -I "${SOURCE_DIR}/include"
          "${SOURCE_DIR}/host/main.cpp" "${SOURCE_DIR}/host/windows/win_host.cpp" "${WORK_DIR}/tolvek_app_res.o"
          -ldwmapi -lole32 -lshell32 -ladvapi32 -o "${WORK_DIR}/tolvek_app.exe"
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "MinGW-w64 build of the host failed: ${err}")
endif()

# The executable must be a GUI program with the resources in it.
execute_process(COMMAND "${MINGW_OBJDUMP}" -x "${WORK_DIR}/tolvek_app.exe" OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT dump MATCHES "Subsystem[ \t]+00000002" OR NOT dump MATCHES "\\.rsrc")
  message(FATAL_ERROR "tolvek_app.exe is not a Windows GUI program with resources")
endif()
message(STATUS "tolvek_app.exe built")
