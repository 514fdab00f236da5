# Writes a seed of more than 64 KiB, so that the fuzzer mutates keys, values
# and links that lie past the reader's first buffer, in an input whose every
# byte it may change: a key, comment lines up to a little before 64 KiB, then
# a key of values in every form, its lines on both sides of 64 KiB, a link to
# the first key, and the second again in a later section.
# usage: cmake -DOUT=FILE -P large-seed.cmake
if(NOT OUT)
    message(FATAL_ERROR "usage: cmake -DOUT=FILE -P large-seed.cmake")
endif()

set(digits 0123456789abcdef)
function(hex_byte n out)
    math(EXPR high "(${n} / 16) % 16")
    math(EXPR low "${n} % 16")
    string(SUBSTRING ${digits} ${high} 1 h)
    string(SUBSTRING ${digits} ${low} 1 l)
    set(${out} "${h}${l}" PARENT_SCOPE)
endfunction()

# A link's target as Wine writes it: UTF-16LE text in hex.
function(link_target path out)
    set(text "\\Registry\\User\\S-1-5-21-0-0-0-1000\\${path}")
    string(LENGTH "${text}" n)
    math(EXPR last "${n} - 1")
    set(units "")
    foreach(i RANGE ${last})
        string(SUBSTRING "${text}" ${i} 1 c)
        string(HEX "${c}" h)
        list(APPEND units "${h},00")
    endforeach()
    list(JOIN units "," joined)
    set(${out} "${joined}" PARENT_SCOPE)
endfunction()

set(hive "WINE REGISTRY Version 2\n")
string(APPEND hive ";; All keys relative to REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000\n\n")
string(APPEND hive "#arch=win32\n\n")

# A few keys, then comment lines up to a little before 64 KiB: lines that
# the reader passes over as fast as it can scan, and the model too, so that
# an input this long costs the fuzzer little more than a short one.
string(APPEND hive "[Software\\\\Wine\\\\Before] 1\n#time=1\n\"Path\"=\"C:\\\\users\\\\Public\"\n")
string(APPEND hive "\"Size\"=dword:00000400\n\n")
string(REPEAT "; a comment line that Wine passes over " 25 comment)
string(LENGTH "${hive}" size)
while(size LESS 64000)
    string(APPEND hive "${comment}\n")
    string(LENGTH "${hive}" size)
endwhile()
math(EXPR rest "65200 - ${size} - 2")
string(REPEAT "." ${rest} dots)
string(APPEND hive ";${dots}\n")

# A key of values in every form, half of them past 64 KiB.
string(APPEND hive "[Software\\\\Wine\\\\Many] 1\n#time=1\n")
foreach(i RANGE 23)
    math(EXPR kind "${i} % 6")
    hex_byte(${i} b)
    if(kind EQUAL 0)
        string(APPEND hive "\"V${i}\"=\"C:\\\\users\\\\Public\\\\v${i}\"\n")
    elseif(kind EQUAL 1)
        string(APPEND hive "\"V${i}\"=dword:000000${b}\n")
    elseif(kind EQUAL 2)
        string(APPEND hive "\"V${i}\"=hex:${b},01,02,\\\n  03\n")
    elseif(kind EQUAL 3)
        string(APPEND hive "\"V${i}\"=str(2):\"%USERPROFILE%\\\\x\\x${b}\\xg\"\n")
    elseif(kind EQUAL 4)
        string(APPEND hive "\"V${i}\"=hex(1):61,00,${b},00\n")
    else()
        string(APPEND hive "\"V${i}\"=str(7):\"a\\0b${i}\\0\"\n")
    endif()
endforeach()

link_target("Software\\Wine\\Before" target)
string(APPEND hive "\n[Software\\\\Wine\\\\Link] 1\n#time=1\n#link\n")
string(APPEND hive "\"SymbolicLinkValue\"=hex(6):${target}\n\n")
string(APPEND hive "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\Shell Folders] 1\n")
string(APPEND hive "#time=1\n\"Fonts\"=\"C:\\\\windows\\\\Fonts\"\n")
string(APPEND hive "\"Personal\"=\"C:\\\\users\\\\root\\\\Documents\"\n\n")

# The key again: later lines hold, new names join.
string(APPEND hive "[Software\\\\Wine\\\\Many] 1\n")
foreach(i RANGE 20 29)
    string(APPEND hive "\"v${i}\"=\"again ${i}\"\n")
endforeach()

string(LENGTH "${hive}" size)
if(size LESS 65536)
    message(FATAL_ERROR "the seed is ${size} bytes, not past 64 KiB")
endif()
file(WRITE "${OUT}" "${hive}")
