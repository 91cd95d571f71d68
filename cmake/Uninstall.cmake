# make uninstall: removes every file the last install listed in its manifest
# (cmake -DMANIFEST=build/install_manifest.txt -P cmake/Uninstall.cmake),
# then the folders of our own (share/Plot_Quenfy, include/ostrel,
# lib/.../cmake/Ostrel) that are left empty. Shared folders (bin, the
# icon theme's, man/ko) stay, empty or not: other programs may expect them.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} does not exist (run make install first)")
endif()
file(STRINGS "${MANIFEST}" files)
set(folders)
foreach(file IN LISTS files)
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  endif()
  cmake_path(GET file PARENT_PATH folder)
  list(APPEND folders "${folder}")
endforeach()
# Deepest first, so that a folder is looked at after the folders in it.
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  while(IS_DIRECTORY "${folder}" AND folder MATCHES "/(Plot_Quenfy|ostrel|Ostrel)(/|$)")
    file(GLOB entries "${folder}/*" "${folder}/.*")
    if(entries)
      break()
    endif()
    file(REMOVE_RECURSE "${folder}")
    cmake_path(GET folder PARENT_PATH folder)
  endwhile()
endforeach()
