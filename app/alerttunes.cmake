# The alert sounds' built-in tunes are generated at build time (vorantis-maketunes).
set(alerttunes_source ${CMAKE_CURRENT_BINARY_DIR}/alerttunes_data.cpp)
add_custom_command(OUTPUT ${alerttunes_source}
  COMMAND vorantis-maketunes ${alerttunes_source}
  DEPENDS vorantis-maketunes
  COMMENT "Alert sound tunes"
  VERBATIM)
target_sources(app PRIVATE ${alerttunes_source})
