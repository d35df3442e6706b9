# The per-layer link check. The programs link every layer, so a call from one layer into a layer above it
# links there as well; this links each layer's library on its own instead: every object of it (not only
# those a program happens to pull in), with only the libraries below it, into a program that is built and
# never run. A call upward has nothing to resolve to, and the build fails.
#
#   sentrel_layer_link_check(<library> [BELOW <library>...])
#   sentrel_layer_table(<table>)
#
# sentrel_layer_table checks every library of the layer table (cmake/layers.txt, which scripts/check-layers.py
# reads as well), each with the libraries it reaches through the table as BELOW. A program or an interface
# library of the table is not linked on its own, but it too may link only what the table lets it.
# BELOW names the layers' libraries the library may use; their own dependencies come with them. The third-party
# libraries it uses are those it links itself. A library that links a layer's library not in BELOW fails the
# configuration, so that the libraries below cannot bring an upper one along either.

set(SENTREL_LAYER_LINK_CHECK_MAIN ${CMAKE_CURRENT_LIST_DIR}/LayerLinkCheckMain.cpp)

function(sentrel_layer_link_check library)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "BELOW")
    set_property(GLOBAL APPEND PROPERTY SENTREL_LAYER_LIBRARIES ${library})
    set_property(TARGET ${library} PROPERTY SENTREL_LAYER_BELOW ${arg_BELOW})
    # Checked once every layer is known, at the end of the directory that lists them.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _sentrel_check_declared_links [[${library}]])")

    set(check ${library}_link_check)
    add_executable(${check} ${SENTREL_LAYER_LINK_CHECK_MAIN})
    set_target_properties(${check} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layer-link-check)
    add_dependencies(${check} ${library})
    # The archive by its file, so that only the libraries below come along, not what it declares it links.
    target_link_libraries(${check} PRIVATE
        -Wl,--whole-archive $<TARGET_FILE:${library}> -Wl,--no-whole-archive ${arg_BELOW})
    get_target_property(declared ${library} LINK_LIBRARIES)
    if(declared)
        foreach(item IN LISTS declared)
            if(NOT item MATCHES "^sentrel_|^kestrix_")
                target_link_libraries(${check} PRIVATE ${item})
            endif()
        endforeach()
    endif()
endfunction()

function(sentrel_layer_table table)
    file(STRINGS ${table} lines)
    set(libraries "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "#.*" "" line "${line}")
        string(STRIP "${line}" line)
        if(line STREQUAL "")
            continue()
        endif()
        string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
        list(LENGTH fields count)
        if(count LESS 2)
            message(FATAL_ERROR "${table}: a row names a path and its library: ${line}")
        endif()
        list(GET fields 1 library)
        set(uses "")
        if(count GREATER 2)
            list(SUBLIST fields 2 -1 uses)
        endif()
        # A folder's headers alone link nothing.
        list(FILTER uses EXCLUDE REGEX "^headers:")
        list(APPEND libraries ${library})
        set(uses_${library} ${uses})
    endforeach()
    foreach(library IN LISTS libraries)
        set(below "")
        set(pending ${uses_${library}})
        while(pending)
            list(POP_FRONT pending used)
            if(used STREQUAL library)
                message(FATAL_ERROR "${table}: ${library} reaches itself")
            endif()
            if(NOT used IN_LIST libraries)
                message(FATAL_ERROR "${table}: ${library} uses ${used}, which is not in the table")
            endif()
            if(NOT used IN_LIST below)
                list(APPEND below ${used})
                list(APPEND pending ${uses_${used}})
            endif()
        endwhile()
        get_target_property(type ${library} TYPE)
        if(type STREQUAL "STATIC_LIBRARY")
            sentrel_layer_link_check(${library} BELOW ${below})
        else()
            set_property(GLOBAL APPEND PROPERTY SENTREL_LAYER_LIBRARIES ${library})
            set_property(TARGET ${library} PROPERTY SENTREL_LAYER_BELOW ${below})
            cmake_language(EVAL CODE "cmake_language(DEFER CALL _sentrel_check_declared_links [[${library}]])")
        endif()
    endforeach()
endfunction()

function(_sentrel_check_declared_links library)
    get_property(layers GLOBAL PROPERTY SENTREL_LAYER_LIBRARIES)
    get_target_property(below ${library} SENTREL_LAYER_BELOW)
    get_target_property(declared ${library} LINK_LIBRARIES)
    get_target_property(interface ${library} INTERFACE_LINK_LIBRARIES)
    foreach(item IN LISTS declared interface)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
        if(item IN_LIST layers AND NOT item STREQUAL library AND NOT item IN_LIST below)
            message(FATAL_ERROR "${library} links ${item}, which is not below it")
        endif()
    endforeach()
endfunction()
