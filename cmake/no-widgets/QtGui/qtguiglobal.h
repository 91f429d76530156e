// Found before Qt's own header by the libraries that must run without a
// display (core, system, store): any Qt GUI header stops their build here.
#error "core/, system/ and store/ must not use Qt GUI"
