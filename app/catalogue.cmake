# The language catalogue: every work text in content/languages/ becomes its language.llf
# (vorantis-makelanguage), and the set becomes the packed block compiled into the program
# (vorantis-makecatalogue). A translator edits only the work texts.
file(GLOB vorantis_work_texts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/languages/*.txt)
set(catalogue_dir ${CMAKE_CURRENT_BINARY_DIR}/languages)
file(MAKE_DIRECTORY ${catalogue_dir})
set(catalogue_llfs "")
set(catalogue_args "")
foreach(text IN LISTS vorantis_work_texts)
  get_filename_component(stem ${text} NAME_WE)
  set(llf ${catalogue_dir}/${stem}.llf)
  add_custom_command(OUTPUT ${llf}
    COMMAND vorantis-makelanguage ${text} ${llf}
    DEPENDS vorantis-makelanguage ${text}
    COMMENT "Language file ${stem}.llf"
    VERBATIM)
  list(APPEND catalogue_llfs ${llf})
  list(APPEND catalogue_args "${stem}=${llf}")
endforeach()
set(catalogue_source ${CMAKE_CURRENT_BINARY_DIR}/catalogue_data.cpp)
set(english_flag ${PROJECT_SOURCE_DIR}/content/pictures/flag-english.tep)
add_custom_command(OUTPUT ${catalogue_source}
  COMMAND vorantis-makecatalogue ${english_flag} ${catalogue_source} ${catalogue_args}
  DEPENDS vorantis-makecatalogue ${english_flag} ${catalogue_llfs}
  COMMENT "Language catalogue"
  VERBATIM)
target_sources(app PRIVATE ${catalogue_source})
# Where tests find the built language files.
set(VORANTIS_CATALOGUE_DIR ${catalogue_dir} CACHE INTERNAL "")
