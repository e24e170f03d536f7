# DIMACS benchmark tools
