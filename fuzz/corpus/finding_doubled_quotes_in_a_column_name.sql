select :aPPER- ":d" from dua
