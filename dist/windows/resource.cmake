# The Windows resource of both programs (dist/windows/lecdl.rc.in): the icon, drawn from the
# desktop entry's picture (dist/lecdl.svg) at each size at build time, the manifest and the
# version. lecdl_windows_resource(TARGET) gives a program the resource.
find_program(LECDL_RSVG_CONVERT rsvg-convert)
if(NOT LECDL_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert (Debian package librsvg2-bin) draws the programs' icon: install it")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(icon_dir ${CMAKE_BINARY_DIR}/windows-resource)
set(icon ${icon_dir}/lecdl.ico)
set(pictures)
set(draw_commands)
foreach(size 16 20 24 32 40 48 64 128 256)
  list(APPEND pictures ${icon_dir}/lecdl-${size}.png)
  list(APPEND draw_commands COMMAND ${LECDL_RSVG_CONVERT} -w ${size} -h ${size}
       -o ${icon_dir}/lecdl-${size}.png ${CMAKE_SOURCE_DIR}/dist/lecdl.svg)
endforeach()
add_custom_command(
  OUTPUT ${icon}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
  ${draw_commands}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/dist/windows/make_ico.py ${icon} ${pictures}
  DEPENDS ${CMAKE_SOURCE_DIR}/dist/lecdl.svg ${CMAKE_SOURCE_DIR}/dist/windows/make_ico.py
  COMMENT "Drawing the programs' icon")
add_custom_target(lecdl_windows_icon DEPENDS ${icon})

set(LECDL_ICON ${icon})
set(LECDL_MANIFEST ${CMAKE_SOURCE_DIR}/dist/windows/lecdl.manifest)
set(LECDL_WINDOWS_RESOURCE ${icon_dir}/lecdl.rc)
configure_file(${CMAKE_SOURCE_DIR}/dist/windows/lecdl.rc.in ${LECDL_WINDOWS_RESOURCE} @ONLY)

function(lecdl_windows_resource target)
  target_sources(${target} PRIVATE ${LECDL_WINDOWS_RESOURCE})
  add_dependencies(${target} lecdl_windows_icon)
  # A changed picture or manifest builds the resource again.
  set_source_files_properties(${LECDL_WINDOWS_RESOURCE} TARGET_DIRECTORY ${target}
                              PROPERTIES OBJECT_DEPENDS "${LECDL_ICON};${LECDL_MANIFEST}")
endfunction()
