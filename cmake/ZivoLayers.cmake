# What holds the libraries of the program to what they link, read from the build itself.
#
# zivo_check_layers()
#   Called once every library is declared. Writes layers.txt in the build tree, one line per library of
#   the program (tests and benchmarks aside): its name, the folders of its sources, and the libraries of
#   the program it links, tab-separated. From that file `scripts/check-layers` fails the build on an
#   include of a folder whose library is not linked, directly or through another. And each library gets a
#   program of its own, <library>_links_alone, that links the whole library and only what it declares:
#   a call into a library it does not link is an undefined symbol there, and fails the build.

function(zivo_libraries_below dir out)
  set(found)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${subdir} in_project)
    cmake_path(RELATIVE_PATH subdir BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
    if(in_project AND NOT relative MATCHES "^(tests|bench)(/|$)")
      zivo_libraries_below(${subdir} below)
      list(APPEND found ${below})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The folders, relative to the project, of the target's C and C++ sources in the source tree.
function(zivo_source_folders target out)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(folders)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.(c|cpp|h)$" AND NOT source MATCHES "^\\$<")
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
      cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${path} in_sources)
      cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${path} in_build)
      if(in_sources AND NOT in_build)
        cmake_path(GET path PARENT_PATH folder)
        cmake_path(RELATIVE_PATH folder BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
        list(APPEND folders ${folder})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

function(zivo_check_layers)
  zivo_libraries_below(${PROJECT_SOURCE_DIR} libraries)
  # The thread-sanitizer tree builds only libraries the address-sanitizer tree links alone already.
  if(NOT ZIVO_TSAN_BUILD)
    add_library(zivo_links_alone_main OBJECT ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/LinksAlone.c)
    set_target_properties(zivo_links_alone_main PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF UNITY_BUILD OFF)
  endif()
  set(lines "# library\tits folders\tthe libraries of the program it links (written by cmake/ZivoLayers.cmake)\n")
  set(owned_folders)
  foreach(library IN LISTS libraries)
    zivo_source_folders(${library} folders)
    if(NOT folders)
      continue()
    endif()
    foreach(folder IN LISTS folders)
      if(folder IN_LIST owned_folders)
        message(FATAL_ERROR "${library}: the folder ${folder} is another library's")
      endif()
    endforeach()
    list(APPEND owned_folders ${folders})

    get_target_property(type ${library} TYPE)
    get_target_property(items ${library} INTERFACE_LINK_LIBRARIES)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(private_items ${library} LINK_LIBRARIES)
      list(APPEND items ${private_items})
    endif()
    # Items may be wrapped in generator expressions ($<LINK_LIBRARY:WHOLE_ARCHIVE,name>, $<LINK_ONLY:name>).
    string(REGEX MATCHALL "[A-Za-z0-9_.+-]+" words "${items}")
    set(links)
    foreach(word IN LISTS words)
      if(word IN_LIST libraries AND NOT word STREQUAL library)
        list(APPEND links ${word})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES links)
    list(JOIN folders " " folders)
    list(JOIN links " " links)
    list(APPEND lines "${library}\t${folders}\t${links}\n")

    if(type STREQUAL "STATIC_LIBRARY" AND NOT ZIVO_TSAN_BUILD)
      add_executable(${library}_links_alone $<TARGET_OBJECTS:zivo_links_alone_main>)
      target_link_libraries(${library}_links_alone PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
      set_target_properties(${library}_links_alone PROPERTIES LINKER_LANGUAGE CXX
        AUTOMOC OFF AUTOUIC OFF AUTORCC OFF RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/links-alone)
    endif()
  endforeach()
  list(JOIN lines "" lines)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/layers.txt CONTENT "${lines}")

  # What the check reads: every C and C++ file of those folders, listed in a library or not.
  set(scanned)
  foreach(folder IN LISTS owned_folders)
    file(GLOB files ${PROJECT_SOURCE_DIR}/${folder}/*.c ${PROJECT_SOURCE_DIR}/${folder}/*.cpp
      ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    list(APPEND scanned ${files})
  endforeach()
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/layers.checked
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-layers ${PROJECT_BINARY_DIR}/layers.txt
    COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/layers.checked
    DEPENDS ${PROJECT_SOURCE_DIR}/scripts/check-layers ${PROJECT_BINARY_DIR}/layers.txt ${scanned}
    COMMENT "Checking that each library includes only what it links")
  add_custom_target(layer_includes ALL DEPENDS ${PROJECT_BINARY_DIR}/layers.checked)
endfunction()
