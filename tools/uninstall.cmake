# Removes what `cmake --install` puts under a prefix, and the folders it made once they are empty,
# but never a list.dat: the results belong to the players. The list of files comes from the install
# rules themselves, by installing into a scratch folder first.
# Usage: cmake -DBUILD=FOLDER -DPREFIX=PREFIX -P tools/uninstall.cmake
# (DESTDIR in the environment is honoured.)
if(NOT BUILD OR NOT PREFIX)
    message(FATAL_ERROR "usage: cmake -DBUILD=FOLDER -DPREFIX=PREFIX -P uninstall.cmake")
endif()
get_filename_component(BUILD "${BUILD}" ABSOLUTE)
get_filename_component(PREFIX "${PREFIX}" ABSOLUTE)
set(destdir "$ENV{DESTDIR}")

string(RANDOM LENGTH 8 tag)
set(stage "${BUILD}/uninstall-stage-${tag}")
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${stage} ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
    OUTPUT_QUIET
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    file(REMOVE_RECURSE "${stage}")
    message(FATAL_ERROR "Could not list the installed files from ${BUILD}")
endif()

file(GLOB_RECURSE staged LIST_DIRECTORIES false RELATIVE "${stage}" "${stage}/*")
file(REMOVE_RECURSE "${stage}")
foreach(file IN LISTS staged)
    get_filename_component(name "${file}" NAME)
    if(name STREQUAL "list.dat")
        continue()
    endif()
    set(installed "${destdir}/${file}")
    if(EXISTS "${installed}" OR IS_SYMLINK "${installed}")
        message(STATUS "Removing: ${installed}")
        file(REMOVE "${installed}")
    endif()
endforeach()

# The folders that the install made go when nothing is left in them, deepest first; the program's
# own folders go too when empty (a list.dat keeps its folder).
load_cache("${BUILD}" READ_WITH_PREFIX cache_ TAMLO_PROGRAM_DIR)
set(program_dir "${destdir}${PREFIX}/${cache_TAMLO_PROGRAM_DIR}")
set(folders)
if(EXISTS "${program_dir}/.installed-folders")
    file(STRINGS "${program_dir}/.installed-folders" made)
    file(REMOVE "${program_dir}/.installed-folders")
    foreach(folder IN LISTS made)
        if(NOT folder STREQUAL "" AND NOT IS_ABSOLUTE "${folder}" AND NOT folder MATCHES "(^|/)\\.\\.(/|$)")
            list(APPEND folders "${destdir}${PREFIX}/${folder}")
        endif()
    endforeach()
endif()
list(APPEND folders "${program_dir}" "${destdir}${PREFIX}/share/doc/tamlo")
list(REMOVE_DUPLICATES folders)
list(SORT folders)
list(REVERSE folders)
foreach(folder IN LISTS folders)
    if(IS_DIRECTORY "${folder}")
        file(GLOB left "${folder}/*" "${folder}/.*")
        if(NOT left)
            message(STATUS "Removing: ${folder}")
            file(REMOVE_RECURSE "${folder}")
        endif()
    endif()
endforeach()
