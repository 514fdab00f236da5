# objdump -p's import tables as "DLL ENTRY", a line for each import: ENTRY
# is the function's name, or what stands last on a line that has none.
# (binutils 2.40 writes "ADDRESS HINT NAME", 2.44 "ADDRESS <none> HINT NAME".)
/DLL Name:/ { dll = $3; next }
/^$/ { dll = "" }
dll != "" && /^\t[0-9a-f]+[ \t]/ { print dll, $NF }
