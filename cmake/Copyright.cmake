# cmake -DOURS=... -DFONTS=... -DOUT=... -P Copyright.cmake: the package's copyright file, our own
# paragraphs followed by the licence text of the fonts' system copyright file (from its first
# "License: bitstream-vera" paragraph on), so the packaged fonts keep their notice.
file(READ ${OURS} ours)
file(READ ${FONTS} fonts)
string(FIND "${fonts}" "\nLicense: bitstream-vera\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${FONTS} holds no bitstream-vera licence text")
endif()
math(EXPR at "${at} + 1")
string(SUBSTRING "${fonts}" ${at} -1 licence)
# Only the licence paragraph itself (up to the next blank line).
string(FIND "${licence}" "\n\n" end)
if(NOT end EQUAL -1)
  string(SUBSTRING "${licence}" 0 ${end} licence)
endif()
string(REGEX REPLACE "^License: bitstream-vera\n" "" body "${licence}")
file(WRITE ${OUT} "${ours}${body}\n")
