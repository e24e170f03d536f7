# Drawing benchmark tools: none of its own. bench_drawing.sh times the
# program's --html run against Graphviz's command line laying out the DOT the
# program writes with --dot, which names its engine in its layout attribute.
