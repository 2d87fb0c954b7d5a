# The version is written once, in project(VERSION major.minor.patch.build) of the top-level
# CMakeLists.txt; everything else reads it from here:
#   VELLICOR_VERSION          "1.0.5"     what the application shows and logs
#   VELLICOR_PRODUCT_VERSION  "1.0.5+13"  the executable's file and product version
# C++ code links `vellicor_version` and sees both as string macros; resource scripts include
# the generated "vellicor_version.h", which also holds the four numbers.
set(VELLICOR_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")
set(VELLICOR_PRODUCT_VERSION "${VELLICOR_VERSION}+${PROJECT_VERSION_TWEAK}")

configure_file(${CMAKE_CURRENT_LIST_DIR}/vellicor_version.h.in
               ${CMAKE_BINARY_DIR}/generated/vellicor_version.h @ONLY)

add_library(vellicor_version INTERFACE)
target_include_directories(vellicor_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
# C and C++ only: windres loses the quotes of string definitions on its way to the preprocessor.
target_compile_definitions(vellicor_version INTERFACE
  $<$<COMPILE_LANGUAGE:C,CXX>:VELLICOR_VERSION="${VELLICOR_VERSION}">
  $<$<COMPILE_LANGUAGE:C,CXX>:VELLICOR_PRODUCT_VERSION="${VELLICOR_PRODUCT_VERSION}">)
