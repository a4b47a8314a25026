# Installs the build tree, builds tests/InstallConsumer against the installed
# package (every header the install manifest lists included) and runs it.
# Run as a test:
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DCXX=... [-DCXX_FLAGS=...] [-DLAUNCHER=...]
#         [-DHEADERS_ALONE=OFF] -P VornConsumerCheck.cmake
foreach(var BUILD_DIR SOURCE_DIR WORK_DIR CXX)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

if(NOT DEFINED HEADERS_ALONE)
  set(HEADERS_ALONE ON)
endif()

function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  message("${output}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result})")
  endif()
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")
run_step("install" "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")
# The install writes its manifest into the build tree; the consumer reads the
# copy taken right after this install.
set(manifest "${WORK_DIR}/install_manifest.txt")
file(COPY_FILE "${BUILD_DIR}/install_manifest.txt" "${manifest}")
run_step("configure" "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}/build" -G Ninja
  "-DCMAKE_PREFIX_PATH=${prefix}" "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
  "-DCMAKE_EXE_LINKER_FLAGS=${CXX_FLAGS}" "-DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER}"
  "-DVORN_INSTALL_MANIFEST=${manifest}" "-DVORN_HEADERS_ALONE=${HEADERS_ALONE}")
run_step("build" "${CMAKE_COMMAND}" --build "${WORK_DIR}/build")
run_step("run" "${WORK_DIR}/build/vorn-consumer")
