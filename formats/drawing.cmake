# DOT and HTML writers
