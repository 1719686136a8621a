# libxlsxwriter (Debian's libxlsxwriter-dev) ships no CMake config: find the header and the
# library and wrap them.
find_path(XLSXWRITER_INCLUDE_DIR xlsxwriter.h)
find_library(XLSXWRITER_LIBRARY xlsxwriter)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(XlsxWriter REQUIRED_VARS XLSXWRITER_INCLUDE_DIR XLSXWRITER_LIBRARY)
if(XlsxWriter_FOUND AND NOT TARGET XlsxWriter::xlsxwriter)
  find_package(ZLIB REQUIRED)
  add_library(XlsxWriter::xlsxwriter UNKNOWN IMPORTED)
  set_target_properties(XlsxWriter::xlsxwriter PROPERTIES IMPORTED_LOCATION "${XLSXWRITER_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${XLSXWRITER_INCLUDE_DIR}")
  target_link_libraries(XlsxWriter::xlsxwriter INTERFACE ZLIB::ZLIB)
endif()
