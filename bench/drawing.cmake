# Drawing benchmark tools
