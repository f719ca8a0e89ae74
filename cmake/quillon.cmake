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

# A model folder builds two libraries: <name>_model from the Qt-free computation and <name>_ui
# from the window files (*_form.cpp and *_ui.cpp). The model library does not see Qt, so an
# accidental Qt include there fails to build.
function(quillon_model_folder name)
  file(GLOB all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(model_sources)
  set(ui_sources)
  foreach(src IN LISTS all_sources)
    if(src MATCHES "_(form|ui)\\.cpp$")
      list(APPEND ui_sources ${src})
    else()
      list(APPEND model_sources ${src})
    endif()
  endforeach()
  if(model_sources)
    add_library(${name}_model STATIC ${model_sources})
  else()
    add_library(${name}_model INTERFACE)
  endif()
  if(model_sources)
    target_link_libraries(${name}_model PUBLIC quillon_numeric)
    target_include_directories(${name}_model PUBLIC ${PROJECT_SOURCE_DIR}/src)
  else()
    target_link_libraries(${name}_model INTERFACE quillon_numeric)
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
