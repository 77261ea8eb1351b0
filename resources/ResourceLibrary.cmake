find_program(WINDRES x86_64-w64-mingw32-windres REQUIRED)
find_program(MINGW_LD x86_64-w64-mingw32-ld REQUIRED)

# vellum_resource_library(TARGET FOLDER OUTPUT_FOLDER)
#
# Builds Vellum.Client.WebServer.Resources.CODE.dll from the folder of a language: its texts.rc, and each file of its
# subfolders as a resource that is named like the file, in quotes.
function(vellum_resource_library target folder output_folder)
  get_filename_component(code ${folder} NAME)
  string(TOUPPER ${code} code)
  set(library ${output_folder}/Vellum.Client.WebServer.Resources.${code}.dll)
  set(stem ${CMAKE_CURRENT_BINARY_DIR}/${target})

  set(patterns images/*.gif images/*.jpg templates/* components/* help/* help/images/* documents/*)
  # In capitals HELP is a keyword of windres, which stores every name in capitals anyway.
  set(types GIF JPEG HTML HTT help HPIC DOCS)
  set(script "")
  set(inputs ${folder}/texts.rc)
  foreach(pattern type IN ZIP_LISTS patterns types)
    file(GLOB files CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE ${folder} ${folder}/${pattern})
    foreach(file ${files})
      get_filename_component(name ${file} NAME)
      string(TOUPPER ${name} name)
      # Without a statement in between, windres would join one entry's file name to the next entry's name.
      string(APPEND script "LANGUAGE 9, 1\n\"\"\"${name}\"\"\" ${type} \"${file}\"\n")
      list(APPEND inputs ${folder}/${file})
    endforeach()
  endforeach()
  file(CONFIGURE OUTPUT ${stem}.files.rc CONTENT "${script}")

  add_custom_command(OUTPUT ${library}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${output_folder}
    COMMAND cat texts.rc ${stem}.files.rc | ${WINDRES} --preprocessor=cat -c 65001 -J rc -O coff -o ${stem}.o
    COMMAND ${MINGW_LD} --dll -e 0 --strip-all --no-insert-timestamp -o ${library} ${stem}.o
    DEPENDS ${inputs} ${stem}.files.rc
    WORKING_DIRECTORY ${folder}
    COMMENT "Building the resource library ${code}"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${library})
endfunction()
