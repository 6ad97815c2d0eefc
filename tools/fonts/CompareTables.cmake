# Fails the build when the checked-in glyph tables are not what the fonts give.
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${GENERATED} ${CHECKED_IN} RESULT_VARIABLE differ)
if(differ)
    file(REMOVE ${GENERATED})
    message(FATAL_ERROR "${CHECKED_IN} is not what the fonts give; regenerate it with\n"
                        "  build/host/pixels/numirax_rasterise_fonts tools/fonts/cp437.tsv /usr/share/fonts/pc host/pixels/FontTables.cpp")
endif()
