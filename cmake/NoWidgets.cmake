# The engine, the system layer and the store run without a display. Their
# targets search cmake/no-widgets first, whose stand-ins for Qt's GUI and
# Widgets global headers end the compilation with an error.
function(tamvolo_forbid_widgets target)
    target_include_directories(${target} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/cmake/no-widgets)
endfunction()
