#include "formats/graph_layout.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Graphviz reports through one process-wide handler; its text is kept here
// while a layout runs.
std::string& diagnostics() {
    static std::string text;
    return text;
}

int collectDiagnostic(char* message) {
    diagnostics() += message;
    return 0;
}

// Sends Graphviz's warnings and errors to `diagnostics()` instead of standard
// error for as long as it lives, then puts the previous handler back.
class DiagnosticsCapture {
public:
    DiagnosticsCapture()
        : previousHandler(agseterrf(collectDiagnostic)), previousLevel(agseterr(AGWARN)) {
        diagnostics().clear();
    }
    ~DiagnosticsCapture() {
        agseterr(previousLevel);
        agseterrf(previousHandler);
        diagnostics().clear();
    }
    DiagnosticsCapture(const DiagnosticsCapture&) = delete;
    DiagnosticsCapture& operator=(const DiagnosticsCapture&) = delete;
    DiagnosticsCapture(DiagnosticsCapture&&) = delete;
    DiagnosticsCapture& operator=(DiagnosticsCapture&&) = delete;

    // `what`, followed by Graphviz's first complaint when it made one.
    static std::runtime_error failure(const std::string& what) {
        const std::string& text = diagnostics();
        const std::size_t end = text.find('\n');
        std::string message = "graph layout: " + what;
        if (!text.empty()) {
            message += ": " + text.substr(0, end);
        }
        return std::runtime_error(message);
    }

private:
    agusererrf previousHandler;
    agerrlevel_t previousLevel;
};

struct ContextFree {
    void operator()(GVC_t* context) const { gvFreeContext(context); }
};

// One Graphviz context serves every layout of the process and is freed at
// exit: Graphviz's text layout remembers the last font it measured by a
// pointer into the context that measured it, so a second context would read
// the freed memory of the first.
GVC_t* sharedContext() {
    static const std::unique_ptr<GVC_t, ContextFree> context(gvContext());
    return context.get();
}
struct GraphClose {
    void operator()(Agraph_t* graph) const { agclose(graph); }
};

// Frees the layout attached to a graph before the graph itself is closed.
class LayoutGuard {
public:
    LayoutGuard(GVC_t* context, Agraph_t* graph) : owner(context), laidOut(graph) {}
    ~LayoutGuard() { gvFreeLayout(owner, laidOut); }
    LayoutGuard(const LayoutGuard&) = delete;
    LayoutGuard& operator=(const LayoutGuard&) = delete;
    LayoutGuard(LayoutGuard&&) = delete;
    LayoutGuard& operator=(LayoutGuard&&) = delete;

private:
    GVC_t* owner;
    Agraph_t* laidOut;
};

// gvRenderData reports the length as `unsigned int` in older Graphviz and as
// `size_t` in newer ones; the length type is taken from the function itself.
template <class Length>
std::string renderSvg(int (*render)(GVC_t*, Agraph_t*, const char*, char**, Length*),
                      GVC_t* context, Agraph_t* graph) {
    char* data = nullptr;
    Length length = 0;
    const int status = render(context, graph, "svg", &data, &length);
    if (status != 0 || data == nullptr) {
        gvFreeRenderData(data);
        throw DiagnosticsCapture::failure("SVG rendering failed");
    }
    std::string svg(data, static_cast<std::size_t>(length));
    gvFreeRenderData(data);
    return svg;
}

}  // namespace

const char* layoutEngineFor(int vertexCount, std::size_t edgeCount) {
    if (vertexCount <= kMaxDotVertices && edgeCount <= kMaxDotEdges) {
        return "dot";
    }
    if (vertexCount <= kMaxNeatoVertices && edgeCount <= kMaxNeatoEdges) {
        return "neato";
    }
    return "sfdp";
}

std::string layOutAsSvg(const std::string& dotText, const char* engine) {
    const DiagnosticsCapture capture;
    GVC_t* context = sharedContext();
    if (context == nullptr) {
        throw DiagnosticsCapture::failure("Graphviz could not start");
    }
    const std::unique_ptr<Agraph_t, GraphClose> graph(agmemread(dotText.c_str()));
    if (!graph) {
        throw DiagnosticsCapture::failure("the DOT text does not parse");
    }
    // Also frees what a failed layout left behind.
    const LayoutGuard layout(context, graph.get());
    if (gvLayout(context, graph.get(), engine) != 0) {
        throw DiagnosticsCapture::failure(std::string("the ") + engine + " layout failed");
    }
    return renderSvg(&gvRenderData, context, graph.get());
}
