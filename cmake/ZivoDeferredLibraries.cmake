# Shared libraries the program loads when it first calls into them rather than when it starts.
#
# zivo_defer_libraries(<imported target>)
#   Links into a program whose ZIVO_DEFER_LIBRARIES property is on, in place of each shared library of the target's
#   link list, a stub archive generated from it, so that the program no longer needs the library to start: the
#   library is loaded, with what it links, on the first call of any of its functions
#   (cmake/DeferredLibraryStubs.cmake). Libraries the first screen maps anyway stay as they are. Elsewhere than on
#   x86-64 Linux, nothing changes.
#   The player is such a program; the test programs link the libraries as they are, so their threads keep the
#   libraries' thread-local storage where the leak checker scans it without fault: its tracer, reading the
#   storage of libraries loaded later, crashed now and then after every case had passed.
# zivo_deferred_library_stubs(<stub target> <library file>)
#   The stub archive of one library file (which may be a generator expression), made once.

set(ZIVO_DEFER_LIBRARIES OFF)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
  set(ZIVO_DEFER_LIBRARIES ON)
  enable_language(ASM)
  find_program(ZIVO_NM NAMES ${CMAKE_NM} nm REQUIRED)
  find_program(ZIVO_READELF NAMES ${CMAKE_READELF} readelf REQUIRED)
endif()

# Qt's event loop runs on GLib.
set(zivo_libraries_loaded_at_start glib-2.0)

function(zivo_deferred_library_stubs stubs library)
  if(NOT TARGET ${stubs})
    set(assembly ${PROJECT_BINARY_DIR}/deferred-libraries/${stubs}.s)
    add_custom_command(OUTPUT ${assembly}
      COMMAND ${CMAKE_COMMAND} -DNM=${ZIVO_NM} -DREADELF=${ZIVO_READELF} -DLIBRARY=${library} -DOUTPUT=${assembly}
        -P ${PROJECT_SOURCE_DIR}/cmake/DeferredLibraryStubs.cmake
      DEPENDS ${library} ${PROJECT_SOURCE_DIR}/cmake/DeferredLibraryStubs.cmake
      COMMENT "Generating the stubs of ${stubs}")
    add_library(${stubs} STATIC ${assembly})
    target_link_libraries(${stubs} PUBLIC zivo_deferred_libraries)
    set_target_properties(${stubs} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  endif()
endfunction()

function(zivo_defer_libraries target)
  if(NOT ZIVO_DEFER_LIBRARIES)
    return()
  endif()
  get_target_property(items ${target} INTERFACE_LINK_LIBRARIES)
  set(linked)
  foreach(item IN LISTS items)
    if(item MATCHES "^/.*/lib([^/]+)\\.so$" AND NOT CMAKE_MATCH_1 IN_LIST zivo_libraries_loaded_at_start)
      string(MAKE_C_IDENTIFIER ${CMAKE_MATCH_1} id)
      zivo_deferred_library_stubs(zivo_deferred_${id} ${item})
      set(item "$<IF:$<BOOL:$<TARGET_PROPERTY:ZIVO_DEFER_LIBRARIES>>,zivo_deferred_${id},${item}>")
    endif()
    list(APPEND linked ${item})
  endforeach()
  set_property(TARGET ${target} PROPERTY INTERFACE_LINK_LIBRARIES ${linked})
endfunction()
