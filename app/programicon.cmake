# The program's own icon, drawn in content/pictures/programicon-SIZE.txt, becomes a generated
# source holding each size's rows; the pictures are made from them at start. Authors edit
# only the content files.
set(programicon_sizes 16 32 48)
set(programicon_rows "")
foreach(size IN LISTS programicon_sizes)
  set(file ${PROJECT_SOURCE_DIR}/content/pictures/programicon-${size}.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(STRINGS ${file} rows)
  string(APPEND programicon_rows "    {")
  foreach(row IN LISTS rows)
    if(NOT row MATCHES "^//")
      string(APPEND programicon_rows "\"${row}\",")
    endif()
  endforeach()
  string(APPEND programicon_rows "},\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/programicon_data.cpp
  CONTENT "// Generated from content/pictures/programicon-*.txt.\n#include \"app/programicon.h\"\n\nconst std::vector<std::vector<std::string_view>>& ProgramIconRows() {\n  static const std::vector<std::vector<std::string_view>> rows = {\n@programicon_rows@  };\n  return rows;\n}\n"
  @ONLY)
target_sources(app PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/programicon_data.cpp)
