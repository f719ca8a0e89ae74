# Compiler flags for every target, chosen by compiler so that GCC, clang and MSVC all build
# warning-free. Results must not depend on the compiler's choice to fuse a multiply and an add
# (clang contracts by default, and arm64 has fused instructions in its base set), so contraction
# is off everywhere; MSVC's /fp:precise never contracts.
function(quillon_set_compile_flags)
  set(gnu_like "$<OR:$<CXX_COMPILER_ID:GNU>,$<CXX_COMPILER_ID:Clang>,$<CXX_COMPILER_ID:AppleClang>>")
  set(msvc "$<CXX_COMPILER_ID:MSVC>")
  add_compile_options(
    "$<${gnu_like}:-Wall;-Wextra;-ffp-contract=off>"
    "$<${msvc}:/W4;/permissive-;/utf-8;/Zc:__cplusplus;/fp:precise;/EHsc>")
  if(QUILLON_SANITIZE)
    add_compile_options("$<${gnu_like}:-fsanitize=address,undefined;-fno-sanitize-recover=undefined;-fno-omit-frame-pointer>")
    add_link_options("$<${gnu_like}:-fsanitize=address,undefined>")
  endif()
  if(QUILLON_EXTENDED_AS_DOUBLE)
    add_compile_definitions(QUILLON_EXTENDED_AS_DOUBLE=1)
  endif()
endfunction()

# Helpers that keep each folder's build description short. Sources are globbed so that adding a
# file pair to a folder needs no build edit; CONFIGURE_DEPENDS re-runs the glob on every build.

# A model folder builds two libraries, each from whole subfolders: <name>_model from model/
# (formulas, stores, the session) and engine/ (the vectorised kernels, where the model has
# them), and <name>_ui from ui/ (the windows, help tables and lesson glue). The model library
# does not see Qt, so an accidental Qt include there fails to build. The engine's files are
# compiled at -O3 without errno from square roots, so that its loops vectorise; neither changes
# a result (contraction stays off).
function(quillon_model_folder name)
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB model_sources CONFIGURE_DEPENDS ${dir}/model/*.cpp)
  file(GLOB engine_sources CONFIGURE_DEPENDS ${dir}/engine/*.cpp)
  file(GLOB ui_sources CONFIGURE_DEPENDS ${dir}/ui/*.cpp)
  add_library(${name}_model STATIC ${model_sources} ${engine_sources})
  target_link_libraries(${name}_model PUBLIC quillon_numeric)
  target_include_directories(${name}_model PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(engine_sources)
    set_source_files_properties(${engine_sources} PROPERTIES COMPILE_OPTIONS
      "$<$<NOT:$<CXX_COMPILER_ID:MSVC>>:-O3;-fno-math-errno>")
  endif()
  add_library(${name}_ui STATIC ${ui_sources})
  target_link_libraries(${name}_ui PUBLIC ${name}_model quillon_plot ${ARGN})
endfunction()

# One GoogleTest executable per subsystem: every *.cpp of the test folder, the shared test main
# (offscreen QApplication, error box recorder) and the libraries under test.
function(quillon_test_folder name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE quillon_test_support ${ARGN})
  # Listing the tests at test time keeps a cross or sanitizer build from running test programs
  # while it builds.
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# The Qt-free tests of a model's own library (its formulas, stores and session): every *.cpp of
# the test folder's model/ subfolder, built into test_<name>_model with GoogleTest's own main.
# It links no Qt library and creates no QApplication, so the model's logic is tested on its own.
function(quillon_model_test_folder name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/model/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name}_model ${sources})
  target_link_libraries(test_${name}_model PRIVATE ${name}_model GTest::gtest_main ${ARGN})
  gtest_discover_tests(test_${name}_model DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()
