# cmake -DPACKAGE=<package folder> -DOUT=<file> -P WebPackageList.cmake
# Writes the manifest of the files a web page reads from the asset package: the package's own
# manifest.json without the compressed textures of other platforms (atf.e: Linux, atf.p: Apple;
# a page loads the default row, atf.d) and the documents no screen opens. The page writes it
# as the manifest of the package it assembles in memory, so the start's package check holds
# every file it loaded to its listed size.
file(READ "${PACKAGE}/manifest.json" manifest)
string(JSON count LENGTH "${manifest}" files)
set(kept "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON entry GET "${manifest}" files ${i})
  string(JSON path GET "${entry}" path)
  if(path MATCHES "^(atf\\.e|atf\\.p|docs)/")
    continue()
  endif()
  if(kept STREQUAL "")
    set(kept "${entry}")
  else()
    string(APPEND kept ",\n${entry}")
  endif()
endforeach()
file(WRITE "${OUT}.tmp" "{\"files\": [\n${kept}\n]}\n")
file(RENAME "${OUT}.tmp" "${OUT}")
