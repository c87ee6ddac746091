# Every fuzz target (fuzz/*.cpp) that loads input into an object starts the object with known
# contents and, when the load is refused, compares it with an object never touched: it calls one
# of the shared routines below (fuzz/*.h) or compares with an object named Untouched. A target
# that does neither is listed here with the reason; a new target, or a listed one that gained
# the comparison, fails the check until this file says which it is.
#
#   cmake -DSOURCE_DIR=<repository> -P tests/fuzz/refused_loads.cmake
cmake_minimum_required(VERSION 3.20)
set(compare_pattern
    "StillKnown\\(|StillKnownVector\\(|LoadedOrUntouched\\(|LoadIntoKnown\\(|ExpectUntouched\\(|ExpectListUntouched\\(|ReadOrUntouched\\(|Untouched\\)|Started\\(Make\\)|LoadBinaryInput<|LoadImage<")

# Readers that compare with the object as it was in a form of their own.
set(own_form
    assocarray_xml # the array's written form before and after
    geomap_calib # the calibration before and after (SameExact)
    membl_bin # the learner's identifier, comment and model data
    membl_xml # the learner's model table against the one it started with
    onoffbut_glyph # a snapshot of the user glyphs
)
# Targets that load nothing into an object: routines of text or bytes that return their
# result, decoders, scanners, and controls fed keys, text or drawing calls.
set(no_object
    ascii85_decode asc_header base64_decode canvas_calls cas_number chem_name color_name
    cursor_load descramble dialog_filter dialog_input format_datetime format_string
    geodb_sysinfo mol_formula ntabed_typing number_forms number_scan number_text numio2_keys
    numio_edit_text numio_keys numio_text paranth_check paste_edits picker_format picker_keys
    pls_model_comment rasterlab_caption replist_check replist_filter rle_decode scan_datetime
    sevenseg_caption stream_number_scan stringlist_settext textfile_read tgrep tokenize
    url_decode uu_decode var_names variant_text x11_resources xml_stream xml_string
    xml_tag_scanner)
# Readers into an object that do not compare a refused load yet: each still to be given the
# comparison.
set(not_yet)

file(GLOB sources RELATIVE ${SOURCE_DIR}/fuzz ${SOURCE_DIR}/fuzz/*.cpp)
set(failures "")
foreach(src ${sources})
  string(REGEX REPLACE "\\.cpp$" "" target ${src})
  file(READ ${SOURCE_DIR}/fuzz/${src} text)
  set(compares OFF)
  if(text MATCHES "${compare_pattern}")
    set(compares ON)
  endif()
  set(listed OFF)
  if(target IN_LIST own_form OR target IN_LIST no_object OR target IN_LIST not_yet)
    set(listed ON)
  endif()
  if(compares AND listed)
    string(APPEND failures "  ${target}: compares a refused load; drop it from the lists\n")
  elseif(NOT compares AND NOT listed)
    string(APPEND failures
           "  ${target}: neither compares a refused load with the object as it was nor is listed\n")
  endif()
endforeach()
foreach(target ${own_form} ${no_object} ${not_yet})
  if(NOT EXISTS ${SOURCE_DIR}/fuzz/${target}.cpp)
    string(APPEND failures "  ${target}: listed but no such target\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "fuzz targets and refused loads:\n${failures}")
endif()
