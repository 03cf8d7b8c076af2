# The packed blocks: the help and licence texts, the support package made from
# content/support/ (schemes, glyphs, cursors, animated cursors) and content/shades/, and the
# removal helper, as one generated source (vorantis-makeblocks). Authors edit only the content
# files.
file(GLOB vorantis_support_schemes CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/support/schemes/*.txt)
file(GLOB vorantis_support_cursors CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/support/cursors/*.txt)
file(GLOB vorantis_support_animcursors CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/support/animatedcursors/*.txt)
file(GLOB vorantis_support_glyphs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/support/glyphs/*.txt)
file(GLOB vorantis_support_shades CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/shades/*.txt)
set(blocks_args
  "6=text:${PROJECT_SOURCE_DIR}/content/help/licence.txt"
  "7=text:${PROJECT_SOURCE_DIR}/content/help/help.txt"
  "9=raw:${PROJECT_SOURCE_DIR}/content/support/kestrumdel.sh")
set(blocks_inputs
  ${PROJECT_SOURCE_DIR}/content/help/licence.txt
  ${PROJECT_SOURCE_DIR}/content/help/help.txt
  ${PROJECT_SOURCE_DIR}/content/support/kestrumdel.sh)
foreach(file IN LISTS vorantis_support_schemes)
  list(APPEND blocks_args "3=scheme:${file}")
endforeach()
foreach(file IN LISTS vorantis_support_shades)
  list(APPEND blocks_args "3=shade:${file}")
endforeach()
foreach(file IN LISTS vorantis_support_glyphs)
  list(APPEND blocks_args "3=glyph:${file}")
endforeach()
foreach(file IN LISTS vorantis_support_cursors)
  list(APPEND blocks_args "3=cursor:${file}")
endforeach()
foreach(file IN LISTS vorantis_support_animcursors)
  list(APPEND blocks_args "3=animcursor:${file}")
endforeach()
list(APPEND blocks_inputs ${vorantis_support_schemes} ${vorantis_support_shades} ${vorantis_support_glyphs}
  ${vorantis_support_cursors} ${vorantis_support_animcursors})
set(blocks_source ${CMAKE_CURRENT_BINARY_DIR}/packedblocks_data.cpp)
add_custom_command(OUTPUT ${blocks_source}
  COMMAND vorantis-makeblocks ${blocks_source} ${blocks_args}
  DEPENDS vorantis-makeblocks ${blocks_inputs}
  COMMENT "Packed blocks"
  VERBATIM)
target_sources(app PRIVATE ${blocks_source})
