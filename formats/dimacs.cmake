# DIMACS reader
