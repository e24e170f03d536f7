// The page's logic without the page: what each step shows and says, the
// residual network and its breadth-first distances, the checks of the
// practice mode ("Your turn": the path and its bottleneck, the rooms it
// leaves, the cut), the keys, the zoom arithmetic, the reading of
// Graphviz's edge lines, the placing of labels by priority and the ways of
// path edges round the vertices in their way. Nothing here touches
// the document, so Node's test runner loads this file as it is (it exports
// through `module` when there is one); in the page it comes first in the
// one script, and page.js uses it as `MaxflowModel`.
//
// Vertices are shown ids (shownId) wherever a text names them; arrays
// indexed by vertex use the internal number. Edges are indices into
// run.edges (entry order of the drawn edges). Paths run from the source to
// the sink, in the islands as here. The rules the program's own drawing
// follows (shown ids, rooms, which edges carry flow, the dense threshold)
// are each written once below, and the numbers come from the islands.
//
// Capacities, flows, bottlenecks, rooms, values and sums are BigInts, so
// every one up to 2^63 - 1 is exact: the islands are read by
// parseExactJson, which keeps an integer past 2^53 whole, and a model
// takes Numbers or BigInts for them alike. Counts, ids and indices stay
// Numbers.
'use strict';

const MaxflowModel = (() => {
    const FORWARD = '\u2192';  // a right arrow
    const BACKWARD = '\u21e0';  // a dashed left arrow
    const ELLIPSIS = '\u2026';
    const DOT = ' \u00b7 ';
    // Lists longer than this fold to their first entries and a count.
    const LIST_FOLD = 12;
    const LIST_KEPT = 10;

    // A JSON text's value, as JSON.parse gives it, except that an integer
    // outside Number's exact range (beyond 2^53 - 1 either way) is a BigInt
    // with all its digits. Only a text with a run of 16 digits can hold
    // one; any other goes to JSON.parse itself, which is faster.
    function parseExactJson(text) {
        if (!/\d{16}/.test(text)) {
            return JSON.parse(text);
        }
        const number = /-?(?:0|[1-9]\d*)(\.\d+)?([eE][-+]?\d+)?/y;
        const string = /"(?:[^"\\]|\\.)*"/y;
        const blank = /[ \t\n\r]*/y;
        let at = 0;
        const fail = () => {
            throw new SyntaxError('JSON: unexpected text at ' + at);
        };
        const skip = () => {
            blank.lastIndex = at;
            blank.exec(text);
            at = blank.lastIndex;
        };
        const token = (pattern) => {
            pattern.lastIndex = at;
            const match = pattern.exec(text);
            if (!match) {
                fail();
            }
            at = pattern.lastIndex;
            return match;
        };
        const literal = (word, result) => {
            if (!text.startsWith(word, at)) {
                fail();
            }
            at += word.length;
            return result;
        };
        const value = () => {
            skip();
            const c = text[at];
            if (c === '{') {
                const object = {};
                ++at;
                skip();
                if (text[at] === '}') {
                    ++at;
                    return object;
                }
                for (;;) {
                    skip();
                    const key = JSON.parse(token(string)[0]);
                    skip();
                    literal(':');
                    object[key] = value();
                    skip();
                    if (text[at] === '}') {
                        ++at;
                        return object;
                    }
                    literal(',');
                }
            }
            if (c === '[') {
                const array = [];
                ++at;
                skip();
                if (text[at] === ']') {
                    ++at;
                    return array;
                }
                for (;;) {
                    array.push(value());
                    skip();
                    if (text[at] === ']') {
                        ++at;
                        return array;
                    }
                    literal(',');
                }
            }
            if (c === '"') {
                return JSON.parse(token(string)[0]);
            }
            if (c === 't') {
                return literal('true', true);
            }
            if (c === 'f') {
                return literal('false', false);
            }
            if (c === 'n') {
                return literal('null', null);
            }
            const match = token(number);
            const approximate = Number(match[0]);
            const whole = match[1] === undefined && match[2] === undefined;
            return whole && !Number.isSafeInteger(approximate) ? BigInt(match[0]) : approximate;
        };
        const result = value();
        skip();
        if (at !== text.length) {
            fail();
        }
        return result;
    }

    const big = (amount) => (typeof amount === 'bigint' ? amount : BigInt(amount));

    // How vertex v is called, and the vertex a shown id names; `numbering`
    // is a model or the steps island, which carry firstId.
    const shownId = (numbering, v) => v + numbering.firstId;
    const vertexOf = (numbering, id) => id - numbering.firstId;
    // An edge of capacity 0 or less carries nothing.
    const carriesFlow = (model, e) => model.capacities[e] > 0n;
    // What edge e has room for in the residual network of `flows`: along it
    // (tail to head) and back (head to tail).
    const roomAlong = (model, e, flows) => model.capacities[e] - flows[e];
    const roomBack = (model, e, flows) => flows[e];
    const roomOf = (model, hop, flows) => (hop.forward ? roomAlong(model, hop.edge, flows)
                                                       : roomBack(model, hop.edge, flows));

    // "4,620,693,217,682,128,898": a whole number with its thousands apart.
    function grouped(amount) {
        const digits = String(amount);
        const sign = digits.startsWith('-') ? '-' : '';
        const bare = sign ? digits.slice(1) : digits;
        return sign + bare.replace(/\B(?=(\d{3})+$)/g, ',');
    }

    // The run (the maxflow-run island) and the page's own step data (the
    // maxflow-steps island) as one object, with arrays indexed by vertex.
    function createModel(run, steps) {
        const firstId = steps.firstId;
        const n = run.vertexCount;
        const edgeCount = run.edges.length;
        const tails = new Int32Array(edgeCount);
        const heads = new Int32Array(edgeCount);
        const capacities = new BigInt64Array(edgeCount);
        const finalFlows = new BigInt64Array(edgeCount);
        run.edges.forEach((edge, index) => {
            tails[index] = vertexOf(steps, edge.tail);
            heads[index] = vertexOf(steps, edge.head);
            capacities[index] = big(edge.capacity);
            finalFlows[index] = big(edge.flow);
        });
        // Every edge at both of its ends, as one array sliced by vertex.
        const incidentStart = new Int32Array(n + 1);
        for (let e = 0; e < edgeCount; ++e) {
            ++incidentStart[tails[e] + 1];
            if (heads[e] !== tails[e]) {
                ++incidentStart[heads[e] + 1];
            }
        }
        for (let v = 0; v < n; ++v) {
            incidentStart[v + 1] += incidentStart[v];
        }
        const incident = new Int32Array(incidentStart[n]);
        const fill = incidentStart.slice(0, n);
        for (let e = 0; e < edgeCount; ++e) {
            incident[fill[tails[e]]++] = e;
            if (heads[e] !== tails[e]) {
                incident[fill[heads[e]]++] = e;
            }
        }
        const stepsArePaths = steps.stepsArePaths !== false;
        const pathCount = stepsArePaths ? run.paths.length : 0;
        const bottlenecks = BigInt64Array.from(run.paths, (path) => big(path.bottleneck));
        const model = {
            run, steps, firstId, n, edgeCount, tails, heads, capacities, finalFlows,
            incidentStart, incident, stepsArePaths, pathCount, bottlenecks,
            value: big(run.value),
            pathsNotKept: steps.pathsNotKept || null,
            lastStep: pathCount + 1,
            source: vertexOf(steps, run.source),
            sink: vertexOf(steps, run.sink),
            // Above this many edges a drawing is dense: edges off the path
            // fade, labels wait for the zoom or the pointer, and the page
            // sets and culls them itself.
            dense: edgeCount > steps.denseEdges,
            sourceSide: new Set(run.sourceSide),
        };
        // The cut's capacity from the capacities themselves, in BigInt.
        model.cutCapacity = steps.cutEdges.filter((e) => carriesFlow(model, e))
            .reduce((sum, e) => sum + capacities[e], 0n);
        return model;
    }

    // The flows shown at step 0: none yet, or the final ones when the steps
    // are not paths.
    function initialFlows(model) {
        return model.stepsArePaths ? new BigInt64Array(model.edgeCount)
                                   : BigInt64Array.from(model.finalFlows);
    }

    // Path k (0-based) as [edge, change of its flow] pairs.
    function pathDelta(model, k) {
        const bottleneck = model.bottlenecks[k];
        return model.steps.arcs[k].map(([edge, sign]) => [edge, sign > 0 ? bottleneck : -bottleneck]);
    }

    // The flows after `step` steps (for tests and checks; the page moves by deltas).
    function flowsAt(model, step) {
        const flows = initialFlows(model);
        for (let k = 0; k < Math.min(step, model.pathCount); ++k) {
            for (const [edge, change] of pathDelta(model, k)) {
                flows[edge] += change;
            }
        }
        return flows;
    }

    // Path k from the source on: each crossing's ends (shown ids), its edge
    // and whether it runs tail to head.
    function pathHops(model, k) {
        const vertices = model.run.paths[k].vertices;
        return model.steps.arcs[k].map(([edge, sign], i) => (
            {from: vertices[i], to: vertices[i + 1], edge, forward: sign > 0}));
    }

    function crossingText(hop) {
        return hop.forward ? hop.from + ' ' + FORWARD + ' ' + hop.to
                           : hop.from + ' ' + BACKWARD + ' ' + hop.to + ' (cancels flow)';
    }

    // "0 -> 3 <- 4 (cancels flow) -> 7", with the arrows FORWARD and BACKWARD.
    function pathText(hops) {
        if (hops.length === 0) {
            return '';
        }
        let text = String(hops[0].from);
        for (const hop of hops) {
            text += hop.forward ? ' ' + FORWARD + ' ' + hop.to
                                : ' ' + BACKWARD + ' ' + hop.to + ' (cancels flow)';
        }
        return text;
    }

    // The first crossing from the source whose room is the bottleneck, with
    // the flows before the path.
    function bottleneckHop(model, hops, bottleneck, flowsBefore) {
        return hops.find((hop) => roomOf(model, hop, flowsBefore) === bottleneck) || hops[0];
    }

    function bottleneckText(model, hop, bottleneck) {
        if (!hop) {
            return 'Bottleneck ' + grouped(bottleneck);
        }
        const edge = hop.forward ? '' : ' on ' + hop.to + ' ' + FORWARD + ' ' + hop.from;
        return 'Bottleneck ' + grouped(bottleneck) + ', on ' +
               (hop.forward ? crossingText(hop) : hop.from + ' ' + BACKWARD + ' ' + hop.to +
                                                      ' (cancels flow' + edge + ')');
    }

    // Breadth-first distances from the source over the arcs with room, by
    // internal vertex; -1 where the source cannot reach.
    function residualDistances(model, flows) {
        const distance = new Int32Array(model.n).fill(-1);
        const queue = new Int32Array(model.n);
        let head = 0;
        let tail = 0;
        distance[model.source] = 0;
        queue[tail++] = model.source;
        while (head < tail) {
            const v = queue[head++];
            for (let i = model.incidentStart[v]; i < model.incidentStart[v + 1]; ++i) {
                const e = model.incident[i];
                let next = -1;
                if (model.tails[e] === v && roomAlong(model, e, flows) > 0n) {
                    next = model.heads[e];
                } else if (model.heads[e] === v && roomBack(model, e, flows) > 0n) {
                    next = model.tails[e];
                }
                if (next >= 0 && distance[next] < 0) {
                    distance[next] = distance[v] + 1;
                    queue[tail++] = next;
                }
            }
        }
        return distance;
    }

    // "0, 3, 5" or, past LIST_FOLD entries, the first ones and how many more.
    function foldList(items, separator) {
        const joiner = separator || ', ';
        if (items.length <= LIST_FOLD) {
            return items.length > 0 ? items.join(joiner) : 'none';
        }
        return items.slice(0, LIST_KEPT).join(joiner) + joiner + ELLIPSIS + ' ' +
               (items.length - LIST_KEPT) + ' more';
    }

    // Vertex v as a text names it: the name the input gave it, else its shown id.
    function calledBy(model, v) {
        const names = model.steps.names;
        return names && names[v] ? names[v] : shownId(model, v);
    }

    function sideIds(model, onSourceSide) {
        const ids = [];
        for (let v = 0; v < model.n; ++v) {
            if (model.sourceSide.has(shownId(model, v)) === onSourceSide) {
                ids.push(calledBy(model, v));
            }
        }
        return ids;
    }

    // "0->1 (10) + 3->4 (8) + 6->7 (10) = 28" (FORWARD for ->): the edges that carry the
    // cut's capacity (an edge of capacity 0 or less adds nothing and is left out).
    function cutSum(model) {
        const terms = [];
        for (const e of model.steps.cutEdges) {
            if (carriesFlow(model, e)) {
                terms.push(calledBy(model, model.tails[e]) + FORWARD + calledBy(model, model.heads[e]) +
                           ' (' + grouped(model.capacities[e]) + ')');
            }
        }
        if (terms.length === 0) {
            return 'No edge leaves the source side: 0';
        }
        return foldList(terms, ' + ') + ' = ' + grouped(model.cutCapacity);
    }

    const counted = (count, one, many) => grouped(count) + ' ' + (Number(count) === 1 ? one : many);

    // Why a run that augmented along paths shows none of them.
    function overBudgetText(notKept) {
        return 'The run took ' + counted(notKept.paths, 'augmenting path', 'augmenting paths') + ', ' +
               counted(notKept.crossings, 'crossing', 'crossings') +
               ' in all: more than this page holds (' + grouped(notKept.budget) +
               '), so it shows the final flow and the cut.';
    }

    function algorithmName(model) {
        return model.run.algorithm ? 'The ' + model.run.algorithm + ' algorithm'
                                   : 'The algorithm that ran';
    }

    // What the step's header says. `flowsBefore` are the flows before the
    // step's path (the flows shown at the step before it).
    function stepTexts(model, step, flowsBefore, value) {
        const texts = {
            indicator: 'Step ' + step + ' of ' + model.lastStep,
            title: '', path: '', bottleneck: '', numbers: '', cut: '',
        };
        if (step === model.lastStep) {
            texts.title = 'Minimum cut';
            texts.path = 'Source side: ' + foldList(sideIds(model, true)) + DOT + 'Sink side: ' +
                         foldList(sideIds(model, false));
            texts.cut = 'Cut edges: ' + cutSum(model);
            texts.numbers = 'Cut capacity ' + grouped(model.cutCapacity) + ' = flow value ' +
                            grouped(model.value);
        } else if (!model.stepsArePaths) {
            texts.title = 'Final flow';
            texts.path = model.pathsNotKept ? overBudgetText(model.pathsNotKept)
                                            : algorithmName(model) +
                         ' finds no augmenting paths: this page shows the final flow and the cut.';
            texts.numbers = 'Flow value ' + grouped(model.value);
        } else if (step === 0) {
            texts.title = 'The network as entered';
            texts.path = 'Every flow is 0.';
            texts.numbers = 'Flow value 0';
        } else {
            const k = step - 1;
            const hops = pathHops(model, k);
            const bottleneck = model.bottlenecks[k];
            texts.title = model.levelGraph ? model.levelGraph.title(k)
                                           : 'Augmenting path ' + step + ' of ' + model.pathCount;
            // A hop's ends as the texts call them: the input's names, where it gives them.
            const called = (hop) => hop && Object.assign({}, hop, {
                from: calledBy(model, vertexOf(model, hop.from)), to: calledBy(model, vertexOf(model, hop.to))});
            texts.path = 'Path: ' + pathText(hops.map(called));
            texts.bottleneck = bottleneckText(model, called(bottleneckHop(model, hops, bottleneck, flowsBefore)),
                                              bottleneck);
            texts.numbers = 'Flow value ' + grouped(value);
        }
        return texts;
    }

    // What the residual view says about the distances it shows.
    function residualText(model, step, distances) {
        const when = step === 0 && model.stepsArePaths ? 'before any augmentation'
                   : step >= 1 && step <= model.pathCount ? 'after this augmentation'
                   : 'of the final flow';
        let text = 'Residual network ' + when + '. Beside each vertex: its breadth-first distance ' +
                   'from s over the arcs with room.';
        if (distances[model.sink] >= 0) {
            text += ' The next augmenting path is a shortest one: ' + distances[model.sink] +
                    ' arcs from s to t.';
        } else {
            text += ' t cannot be reached: no augmenting path is left, the flow is maximum.';
        }
        return text;
    }

    // What the pointer over an edge shows.
    function edgeInfo(model, e, flows) {
        const tail = shownId(model, model.tails[e]);
        const head = shownId(model, model.heads[e]);
        const along = roomAlong(model, e, flows);
        const back = roomBack(model, e, flows);
        const forward = along > 0n ? along : 0n;
        const backward = back > 0n ? back : 0n;
        return tail + ' ' + FORWARD + ' ' + head + ': flow ' + grouped(flows[e]) + ' of capacity ' +
               grouped(model.capacities[e]) + DOT + 'room ' + grouped(forward) + ' along (' + tail +
               ' ' + FORWARD + ' ' + head + '), ' + grouped(backward) + ' back (' + head + ' ' +
               FORWARD + ' ' + tail + ')';
    }

    // What the pointer over a vertex shows; `distance` may be undefined.
    function vertexInfo(model, v, flows, distance) {
        let into = 0n;
        let out = 0n;
        for (let i = model.incidentStart[v]; i < model.incidentStart[v + 1]; ++i) {
            const e = model.incident[i];
            if (model.tails[e] === model.heads[e]) {
                continue;
            }
            if (model.heads[e] === v) {
                into += flows[e];
            } else {
                out += flows[e];
            }
        }
        const role = v === model.source ? ' (source s)' : v === model.sink ? ' (sink t)' : '';
        let text = 'Vertex ' + shownId(model, v) + (calledBy(model, v) !== shownId(model, v) ? ' (' + calledBy(model, v) + ')' : '') +
                   role + ': flow in ' + grouped(into) + ', out ' +
                   grouped(out);
        if (distance !== undefined) {
            text += DOT + (distance >= 0 ? 'distance ' + distance + ' from s' : 'not reachable from s') +
                    ' in the residual network';
        }
        return text;
    }

    // ------------------------------------------------------------ practice
    // The learner picks path k's edges (a set of edge indices, in any order)
    // and types its bottleneck, with the flows before the path; the checks
    // run in the order a learner would fix them: a path from s to t, room on
    // every crossing, a shortest one, then the bottleneck.

    // Why a page cannot offer practice, or null when it can.
    function practiceUnavailable(model) {
        if (model.pathsNotKept) {
            return 'Practice is not available: the run took ' +
                   counted(model.pathsNotKept.paths, 'augmenting path', 'augmenting paths') +
                   ', more than this page holds, so it keeps none of them to practise on.';
        }
        if (!model.stepsArePaths) {
            return 'Practice is not available: ' + algorithmName(model).replace(/^The/, 'the') +
                   ' finds no augmenting paths.';
        }
        if (model.pathCount === 0) {
            return 'Practice is not available: the run took no augmenting path (t cannot be reached from s).';
        }
        return null;
    }

    // The picked edges as crossings from the source to the sink, or why they
    // are no such path: {hops} or {problem}. The walk from s never meets a
    // vertex twice: that vertex would have three picked edges (or s two),
    // and the walk stops at a branch first.
    function pickedPath(model, picked) {
        const notPath = (why) => ({problem: 'Not a path from s to t: ' + why});
        const edgeName = (e) => shownId(model, model.tails[e]) + ' ' + FORWARD + ' ' + shownId(model, model.heads[e]);
        const touching = new Map();
        for (const e of picked) {
            if (model.tails[e] === model.heads[e]) {
                return notPath('the self-loop ' + edgeName(e) + ' is on no path.');
            }
            for (const v of [model.tails[e], model.heads[e]]) {
                if (!touching.has(v)) {
                    touching.set(v, []);
                }
                touching.get(v).push(e);
            }
        }
        const hops = [];
        let at = model.source;
        let arrivedBy = -1;
        while (at !== model.sink) {
            const onward = (touching.get(at) || []).filter((e) => e !== arrivedBy);
            if (onward.length === 0) {
                return notPath(at === model.source
                    ? 'no picked edge touches s (' + shownId(model, at) + ').'
                    : 'it stops at ' + shownId(model, at) + ', before t.');
            }
            if (onward.length > 1) {
                return notPath('it branches at ' + shownId(model, at) + ' (' +
                               onward.map(edgeName).join(', ') + ').');
            }
            const e = onward[0];
            const forward = model.tails[e] === at;
            const next = forward ? model.heads[e] : model.tails[e];
            hops.push({from: shownId(model, at), to: shownId(model, next), edge: e, forward});
            arrivedBy = e;
            at = next;
        }
        if (hops.length < picked.size) {
            const on = new Set(hops.map((hop) => hop.edge));
            const off = [...picked].filter((e) => !on.has(e)).sort((a, b) => a - b);
            return notPath(foldList(off.map(edgeName)) + (off.length === 1 ? ' is' : ' are') +
                           ' not on the way from s to t.');
        }
        return {hops};
    }

    // The learner's answer for path k checked against the flows before it:
    // {kind, counts, right, message, hops?}. `kind` is one of 'incomplete'
    // (nothing picked or no number typed: not an answer yet), 'not-path',
    // 'no-room', 'not-level' (a run in phases: an arc not one level up),
    // 'not-shortest', 'wrong-bottleneck', 'right'.
    function checkPractice(model, k, flowsBefore, picked, typed) {
        const answer = (kind, message, hops) => ({
            kind, message, hops: hops || null, counts: kind !== 'incomplete', right: kind === 'right',
        });
        if (picked.size === 0) {
            return answer('incomplete', 'Pick the edges of a path from s to t first: click them in the ' +
                          'drawing or press them in the list.');
        }
        const found = pickedPath(model, picked);
        if (!found.hops) {
            return answer('not-path', found.problem);
        }
        const hops = found.hops;
        for (const hop of hops) {
            if (roomOf(model, hop, flowsBefore) <= 0n) {
                const e = hop.edge;
                const edge = shownId(model, model.tails[e]) + ' ' + FORWARD + ' ' + shownId(model, model.heads[e]);
                return answer('no-room', hop.forward
                    ? 'No room on ' + crossingText(hop) + ': its flow ' + grouped(flowsBefore[e]) +
                      ' fills its capacity ' + grouped(model.capacities[e]) + '.'
                    : 'No room on ' + hop.from + ' ' + BACKWARD + ' ' + hop.to + ': crossing ' + edge +
                      ' from head to tail cancels flow, and it carries none.', hops);
            }
        }
        // A run in phases (level_graph.js) takes its paths from the phase's level graph.
        const outsideLevels = model.levelGraph ? model.levelGraph.refusal(k, hops) : null;
        if (outsideLevels) {
            return answer('not-level', outsideLevels, hops);
        }
        const shortest = residualDistances(model, flowsBefore)[model.sink];
        if (hops.length > shortest) {
            return answer('not-shortest', 'Not a shortest path: yours has ' + hops.length +
                          ' arcs; breadth-first search finds one of ' + shortest + ' arcs.', hops);
        }
        const text = String(typed === undefined || typed === null ? '' : typed).trim();
        if (!/^\d+$/.test(text)) {
            return answer('incomplete', 'Your path is a shortest augmenting path; now type its bottleneck ' +
                          'as a whole number.', hops);
        }
        let least = roomOf(model, hops[0], flowsBefore);
        for (const hop of hops) {
            const room = roomOf(model, hop, flowsBefore);
            least = room < least ? room : least;
        }
        const limiting = hops.find((hop) => roomOf(model, hop, flowsBefore) === least);
        if (BigInt(text) !== least) {
            return answer('wrong-bottleneck', 'Wrong bottleneck: you typed ' + grouped(BigInt(text)) + ', but ' +
                          crossingText(limiting) + ' limits it, with room ' + grouped(least) + '.', hops);
        }
        return answer('right', 'Right: a shortest augmenting path, bottleneck ' + grouped(least) + '.', hops);
    }

    // What follows the verdict once the program's path is shown: the program's
    // path, and whether the learner's differs and is still a valid one.
    function practiceComparison(model, k, answer) {
        const program = pathHops(model, k);
        const theirs = 'The program took ' + pathText(program) + ', bottleneck ' +
                       grouped(model.bottlenecks[k]);
        const mine = answer.hops;
        const same = mine && mine.length === program.length &&
                     mine.every((hop, i) => hop.edge === program[i].edge && hop.forward === program[i].forward);
        if (same) {
            return theirs + ': the same path as yours.';
        }
        if (answer.kind === 'right' || answer.kind === 'wrong-bottleneck') {
            return theirs + '. Yours differs and is still valid: another shortest augmenting path.';
        }
        if (answer.kind === 'not-shortest') {
            return theirs + '. Yours differs: an augmenting path, but not a shortest one.';
        }
        if (answer.kind === 'not-level') {
            return theirs + '. Yours differs: an augmenting path, but not one of the level graph.';
        }
        return theirs + '. Yours differs and is not an augmenting path.';
    }

    // "4 of 5 paths right" once every path is answered, else how far it is.
    function tallyText(answers) {
        const total = answers.length;
        const answered = answers.filter((a) => a).length;
        if (answered === 0) {
            return 'No path answered yet: ' + counted(total, 'path', 'paths') + ' to go';
        }
        const right = answers.filter((a) => a && a.right).length;
        const tally = right + ' of ' + (answered === total ? total : answered) + ' ' +
                      ((answered === total ? total : answered) === 1 ? 'path' : 'paths') + ' right';
        return answered === total ? tally : 'So far ' + tally + ' (' + (total - answered) + ' to go)';
    }

    // What the list of edges says of edge e: its ends, flow and room.
    function edgeEntryText(model, e, flows) {
        const along = roomAlong(model, e, flows);
        return calledBy(model, model.tails[e]) + ' ' + FORWARD + ' ' + calledBy(model, model.heads[e]) + ': flow ' +
               grouped(flows[e]) + '/' + grouped(model.capacities[e]) + ', room ' + grouped(along > 0n ? along : 0n);
    }

    // Picking a path by typing its vertices: where the picked edges lead
    // from the source (the walk stops at the sink, a branch or a dead end),
    // and the edge each vertex next to that end would add, by shown id,
    // preferring an arc with room, then one running forward.
    function walkTo(model, flows, picked) {
        let at = model.source;
        let arrivedBy = -1;
        const visited = new Set([at]);
        const walk = [];
        for (;;) {
            const onward = [];
            for (let i = model.incidentStart[at]; i < model.incidentStart[at + 1]; ++i) {
                const e = model.incident[i];
                if (picked.has(e) && e !== arrivedBy) {
                    onward.push(e);
                }
            }
            if (onward.length !== 1 || at === model.sink) {
                break;
            }
            const e = onward[0];
            const next = model.tails[e] === at ? model.heads[e] : model.tails[e];
            if (visited.has(next)) {
                break;
            }
            walk.push(e);
            visited.add(next);
            arrivedBy = e;
            at = next;
        }
        const choices = new Map();
        const rank = (e) => {
            const forward = model.tails[e] === at;
            const room = forward ? roomAlong(model, e, flows) : roomBack(model, e, flows);
            return (room > 0n ? 0 : 2) + (forward ? 0 : 1);
        };
        for (let i = model.incidentStart[at]; i < model.incidentStart[at + 1]; ++i) {
            const e = model.incident[i];
            const other = model.tails[e] === at ? model.heads[e] : model.tails[e];
            if (other === at || visited.has(other)) {
                continue;
            }
            const id = shownId(model, other);
            if (!choices.has(id) || rank(e) < rank(choices.get(id))) {
                choices.set(id, e);
            }
        }
        return {end: at, walk, choices};
    }

    // ------------------------------------------------------------ residual update
    // After path k is answered the learner may work out the rooms it leaves:
    // for each crossing, the arc it crossed (its room falls by the
    // bottleneck) and the arc back (its room rises by it), with the flows
    // before the path. Rooms are BigInts.
    function roomUpdates(model, k, flowsBefore) {
        const bottleneck = model.bottlenecks[k];
        const updates = [];
        const name = (id) => calledBy(model, vertexOf(model, id));
        for (const hop of pathHops(model, k)) {
            const along = roomOf(model, hop, flowsBefore);
            const back = hop.forward ? roomBack(model, hop.edge, flowsBefore)
                                     : roomAlong(model, hop.edge, flowsBefore);
            const [from, to] = [name(hop.from), name(hop.to)];
            updates.push({from: hop.from, to: hop.to, name: from + ' ' + FORWARD + ' ' + to, edge: hop.edge,
                          crossed: true, bottleneck, before: along, after: along - bottleneck});
            updates.push({from: hop.to, to: hop.from, name: to + ' ' + FORWARD + ' ' + from, edge: hop.edge,
                          crossed: false, bottleneck, before: back, after: back + bottleneck});
        }
        return updates;
    }

    const arcName = (update) => update.name;
    function roomRule(update) {
        const b = grouped(update.bottleneck);
        return update.crossed
            ? 'forward room falls by the bottleneck: ' + grouped(update.before) + ' - ' + b + ' = ' +
              grouped(update.after)
            : 'backward room rises by it: ' + grouped(update.before) + ' + ' + b + ' = ' + grouped(update.after);
    }

    // The typed rooms (strings, one per update) checked: {complete, right,
    // message}; every wrong room is named with the right one and its rule.
    function checkRoomUpdates(updates, typed) {
        const texts = updates.map((u, i) => String(typed[i] === undefined || typed[i] === null ? '' : typed[i]).trim());
        const missing = texts.findIndex((text) => !/^\d+$/.test(text));
        if (missing >= 0) {
            return {complete: false, right: false,
                    message: 'Type the new room of every arc as a whole number (' + arcName(updates[missing]) +
                             ' has none yet), or press "As the program does it".'};
        }
        const wrong = [];
        updates.forEach((u, i) => {
            if (BigInt(texts[i]) !== u.after) {
                wrong.push(arcName(u) + ': you typed ' + grouped(BigInt(texts[i])) + ', the room is ' +
                           grouped(u.after) + ' (' + roomRule(u) + ')');
            }
        });
        if (wrong.length === 0) {
            return {complete: true, right: true, message: 'Every room is right.'};
        }
        return {complete: true, right: false,
                message: (wrong.length === 1 ? 'One room is wrong: ' : wrong.length + ' rooms are wrong: ') +
                         wrong.join('; ') + '.'};
    }

    // ------------------------------------------------------------ cut
    // The minimum cut the program found is the vertices the source reaches
    // over the arcs with room of the final flow. The learner's source side
    // (internal vertices) is checked against it: {right, message}. The first
    // vertex missing from it in breadth-first order is named with the arc
    // that reaches it from a vertex before it; else the first one in it the
    // source cannot reach; then its cut's capacity against the flow value.
    function reachedWithArcs(model, flows) {
        const parentEdge = new Int32Array(model.n).fill(-1);
        const reached = new Uint8Array(model.n);
        const order = [model.source];
        reached[model.source] = 1;
        for (let head = 0; head < order.length; ++head) {
            const v = order[head];
            for (let i = model.incidentStart[v]; i < model.incidentStart[v + 1]; ++i) {
                const e = model.incident[i];
                let next = -1;
                if (model.tails[e] === v && roomAlong(model, e, flows) > 0n) {
                    next = model.heads[e];
                } else if (model.heads[e] === v && roomBack(model, e, flows) > 0n) {
                    next = model.tails[e];
                }
                if (next >= 0 && !reached[next]) {
                    reached[next] = 1;
                    parentEdge[next] = e;
                    order.push(next);
                }
            }
        }
        return {reached, order, parentEdge};
    }

    function cutCapacityOf(model, side) {
        let sum = 0n;
        for (let e = 0; e < model.edgeCount; ++e) {
            if (side.has(model.tails[e]) && !side.has(model.heads[e]) && carriesFlow(model, e)) {
                sum += model.capacities[e];
            }
        }
        return sum;
    }

    function checkCut(model, flows, side) {
        const {reached, order, parentEdge} = reachedWithArcs(model, flows);
        const id = (v) => calledBy(model, v);
        const capacity = cutCapacityOf(model, side);
        const against = "Your cut's capacity is " + grouped(capacity) + '; the flow is ' + grouped(model.value) + '.';
        let why = null;
        if (!side.has(model.source)) {
            why = 'vertex ' + id(model.source) + ' is the source: it is on the source side of every cut.';
        }
        for (const v of order) {
            if (why) {
                break;
            }
            if (!side.has(v)) {
                const e = parentEdge[v];
                const forward = model.heads[e] === v;
                const from = forward ? model.tails[e] : model.heads[e];
                const room = forward ? roomAlong(model, e, flows) : roomBack(model, e, flows);
                why = 'vertex ' + id(v) + ' is reachable: the arc ' + id(from) + ' ' + FORWARD + ' ' + id(v) +
                      ' still has room ' + grouped(room) + ' from source-side vertex ' + id(from) +
                      (forward ? '.' : ' (it cancels flow on ' + id(v) + ' ' + FORWARD + ' ' + id(from) + ').');
            }
        }
        for (let v = 0; v < model.n && !why; ++v) {
            if (side.has(v) && !reached[v]) {
                why = 'vertex ' + id(v) + ' cannot be reached from the source in the residual network' +
                      (v === model.sink ? ' (it is the sink).' : '.');
            }
        }
        if (!why) {
            return {right: true, capacity,
                    message: 'Right: the minimum cut the program found. ' + against};
        }
        const also = capacity === model.value ? ' It is a minimum cut too, but not the one the program found.' : '';
        return {right: false, capacity,
                message: 'Not the minimum cut the program found: ' + why + ' ' + against + also};
    }

    // The action a key stands for, or null. Keys with Ctrl, Alt or Meta are
    // the browser's; on the step slider the arrows, Home and End are the
    // slider's own (it moves the step itself); in a text field, every key is
    // the field's.
    function keyAction(event, onSlider, inField) {
        if (event.ctrlKey || event.altKey || event.metaKey || inField) {
            return null;
        }
        const sliderKeys = ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Home', 'End',
                            'PageUp', 'PageDown'];
        if (onSlider && sliderKeys.includes(event.key)) {
            return null;
        }
        const actions = {
            ArrowRight: 'next', ArrowLeft: 'previous', Home: 'first', End: 'last',
            '+': 'zoomIn', '=': 'zoomIn', '-': 'zoomOut', '_': 'zoomOut', '0': 'fit',
        };
        return Object.prototype.hasOwnProperty.call(actions, event.key) ? actions[event.key] : null;
    }

    // The scale and offset that show a w x h drawing whole and centred in an
    // areaW x areaH area, no larger than maxScale.
    function fitView(w, h, areaW, areaH, maxScale) {
        const margin = 8;
        const scale = Math.max(1e-4, Math.min((areaW - 2 * margin) / w, (areaH - 2 * margin) / h, maxScale));
        return {scale, x: (areaW - w * scale) / 2, y: (areaH - h * scale) / 2};
    }

    // `view` zoomed by `factor` about the area point (px, py), which stays put.
    function zoomAt(view, factor, px, py, minScale, maxScale) {
        const scale = Math.min(maxScale, Math.max(minScale, view.scale * factor));
        const k = scale / view.scale;
        return {scale, x: px - (px - view.x) * k, y: py - (py - view.y) * k};
    }

    // The points of a Graphviz edge line ("M x,y C x,y x,y x,y ..."), each
    // cubic piece sampled `perPiece` times, from its first point to its last.
    function linePoints(d, perPiece) {
        const numbers = (d.match(/-?(?:\d+\.?\d*|\.\d+)(?:e[-+]?\d+)?/gi) || []).map(Number);
        const points = [];
        if (numbers.length < 2) {
            return points;
        }
        let x0 = numbers[0];
        let y0 = numbers[1];
        points.push({x: x0, y: y0});
        for (let i = 2; i + 5 < numbers.length; i += 6) {
            const [x1, y1, x2, y2, x3, y3] = numbers.slice(i, i + 6);
            for (let s = 1; s <= perPiece; ++s) {
                const t = s / perPiece;
                const u = 1 - t;
                points.push({
                    x: u * u * u * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3,
                    y: u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3,
                });
            }
            x0 = x3;
            y0 = y3;
        }
        return points;
    }

    // The point at fraction `at` of a polyline's length, and its unit direction.
    function alongLine(points, at) {
        let total = 0;
        for (let i = 1; i < points.length; ++i) {
            total += Math.hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
        }
        let wanted = total * at;
        for (let i = 1; i < points.length; ++i) {
            const a = points[i - 1];
            const b = points[i];
            const length = Math.hypot(b.x - a.x, b.y - a.y);
            if (length > 0 && (wanted <= length || i === points.length - 1)) {
                const t = Math.min(1, wanted / length);
                return {x: a.x + (b.x - a.x) * t, y: a.y + (b.y - a.y) * t,
                        dx: (b.x - a.x) / length, dy: (b.y - a.y) / length};
            }
            wanted -= length;
        }
        const only = points[0] || {x: 0, y: 0};
        return {x: only.x, y: only.y, dx: 1, dy: 0};
    }

    // `points` moved `offset` to the left of their own direction of travel.
    function shiftedLine(points, offset) {
        return points.map((p, i) => {
            const before = points[Math.max(0, i - 1)];
            const after = points[Math.min(points.length - 1, i + 1)];
            const norm = Math.hypot(after.x - before.x, after.y - before.y) || 1;
            return {x: p.x + ((after.y - before.y) / norm) * offset,
                    y: p.y - ((after.x - before.x) / norm) * offset};
        });
    }

    // Whether two boxes {x, y, width, height} overlap by more than `slack`.
    function boxesOverlap(a, b, slack) {
        const s = slack || 0;
        return a.x + s < b.x + b.width && b.x + s < a.x + a.width &&
               a.y + s < b.y + b.height && b.y + s < a.y + a.height;
    }

    // Where a line from a to b comes within r of c: the fraction of the way
    // along it, or -1.
    function segmentHit(a, b, c, r) {
        const dx = b.x - a.x;
        const dy = b.y - a.y;
        const length2 = dx * dx + dy * dy || 1;
        const t = Math.max(0, Math.min(1, ((c.x - a.x) * dx + (c.y - a.y) * dy) / length2));
        return Math.hypot(c.x - (a.x + t * dx), c.y - (a.y + t * dy)) < r ? t : -1;
    }

    // A polyline from the first to the last of `points` that keeps `gap`
    // clear of every circle but those in `skip` (an edge's own ends), or null
    // when `points` already do (or no way round is found). The way round is
    // a small trapezoid over the straight line where one keeps clear, else a
    // shortest path (A*, eight neighbours) over a grid of squares around the
    // line, a square blocked where a circle or its gap covers its centre,
    // drawn as few straight pieces that keep clear.
    function detour(points, circles, skip, gap) {
        // A vertex hemmed in by its neighbours may only be reached closer to them.
        for (const clearance of [gap, gap / 4, 0]) {
            const route = detourKeeping(points, circles, skip, clearance);
            if (route !== undefined) {
                return route;
            }
        }
        return null;
    }

    // detour()'s work for one gap: undefined when no way round is found.
    function detourKeeping(points, circles, skip, gap) {
        if (points.length < 2) {
            return null;
        }
        const a = points[0];
        const b = points[points.length - 1];
        const margin = 160;
        const left = Math.min(a.x, b.x) - margin;
        const top = Math.min(a.y, b.y) - margin;
        const right = Math.max(a.x, b.x) + margin;
        const bottom = Math.max(a.y, b.y) + margin;
        const near = circles.filter((c, k) => !skip.includes(k) && c.x + c.r + gap > left &&
                                              c.x - c.r - gap < right && c.y + c.r + gap > top &&
                                              c.y - c.r - gap < bottom);
        // A circle beyond the piece's box by more than its reach is clear of it.
        const clear = (p, q) => {
            const x0 = Math.min(p.x, q.x);
            const x1 = Math.max(p.x, q.x);
            const y0 = Math.min(p.y, q.y);
            const y1 = Math.max(p.y, q.y);
            for (const c of near) {
                const reach = c.r + gap;
                if (c.x + reach > x0 && c.x - reach < x1 && c.y + reach > y0 && c.y - reach < y1 &&
                    segmentHit(p, q, c, reach) >= 0) {
                    return false;
                }
            }
            return true;
        };
        const clearRoute = (route) => route.every((p, i) => i === 0 || clear(route[i - 1], p));
        if (clearRoute(points)) {
            return null;
        }
        // Most lines need only a small bend: a trapezoid over the straight
        // line, its corners a fifth (or a tenth, or a third) of the way in
        // from each end, raised to either side; the grid is for the rest.
        const length = Math.hypot(b.x - a.x, b.y - a.y) || 1;
        const ux = (b.x - a.x) / length;
        const uy = (b.y - a.y) / length;
        for (let offset = 12; offset <= 96; offset += 12) {
            for (const side of [1, -1]) {
                for (const corner of [0.2, 0.1, 1 / 3]) {
                    const lift = (t) => ({x: a.x + ux * length * t - uy * offset * side,
                                          y: a.y + uy * length * t + ux * offset * side});
                    const trapezoid = [a, lift(corner), lift(1 - corner), b];
                    if (clearRoute(trapezoid)) {
                        return trapezoid;
                    }
                }
            }
        }
        const size = Math.max(6, Math.sqrt(((right - left) * (bottom - top)) / 5000));
        const columns = Math.ceil((right - left) / size);
        const rows = Math.ceil((bottom - top) / size);
        const blocked = new Uint8Array(columns * rows);
        for (const c of near) {
            const reach = c.r + gap;
            for (let row = Math.max(0, Math.floor((c.y - reach - top) / size));
                 row <= Math.min(rows - 1, Math.floor((c.y + reach - top) / size)); ++row) {
                for (let column = Math.max(0, Math.floor((c.x - reach - left) / size));
                     column <= Math.min(columns - 1, Math.floor((c.x + reach - left) / size)); ++column) {
                    const x = left + (column + 0.5) * size;
                    const y = top + (row + 0.5) * size;
                    if (Math.hypot(x - c.x, y - c.y) < reach + size * 0.25) {
                        blocked[row * columns + column] = 1;
                    }
                }
            }
        }
        const cellOf = (p) => Math.min(rows - 1, Math.floor((p.y - top) / size)) * columns +
                              Math.min(columns - 1, Math.floor((p.x - left) / size));
        const centre = (cell) => ({x: left + ((cell % columns) + 0.5) * size,
                                   y: top + (Math.floor(cell / columns) + 0.5) * size});
        const start = cellOf(a);
        const goal = cellOf(b);
        blocked[start] = 0;
        blocked[goal] = 0;
        const cost = new Float64Array(columns * rows).fill(Infinity);
        const from = new Int32Array(columns * rows).fill(-1);
        const done = new Uint8Array(columns * rows);
        const goalCentre = centre(goal);
        const estimate = (cell) => Math.hypot(left + ((cell % columns) + 0.5) * size - goalCentre.x,
                                              top + (Math.floor(cell / columns) + 0.5) * size - goalCentre.y);
        // A binary heap of cells by priority, in typed arrays (a cell may
        // be in it more than once, at most once for each of its neighbours).
        let capacity = 1024;
        let priorities = new Float64Array(capacity);
        let entries = new Int32Array(capacity);
        let count = 0;
        const push = (priority, cell) => {
            if (count === capacity) {
                capacity *= 2;
                const morePriorities = new Float64Array(capacity);
                const moreEntries = new Int32Array(capacity);
                morePriorities.set(priorities);
                moreEntries.set(entries);
                priorities = morePriorities;
                entries = moreEntries;
            }
            let i = count++;
            while (i > 0) {
                const parent = (i - 1) >> 1;
                if (priorities[parent] <= priority) {
                    break;
                }
                priorities[i] = priorities[parent];
                entries[i] = entries[parent];
                i = parent;
            }
            priorities[i] = priority;
            entries[i] = cell;
        };
        const pop = () => {
            const first = entries[0];
            const priority = priorities[--count];
            const cell = entries[count];
            let i = 0;
            for (;;) {
                let child = 2 * i + 1;
                if (child >= count) {
                    break;
                }
                if (child + 1 < count && priorities[child + 1] < priorities[child]) {
                    ++child;
                }
                if (priorities[child] >= priority) {
                    break;
                }
                priorities[i] = priorities[child];
                entries[i] = entries[child];
                i = child;
            }
            priorities[i] = priority;
            entries[i] = cell;
            return first;
        };
        cost[start] = 0;
        push(estimate(start), start);
        while (count > 0) {
            const cell = pop();
            if (done[cell]) {
                continue;
            }
            done[cell] = 1;
            if (cell === goal) {
                break;
            }
            const column = cell % columns;
            const row = Math.floor(cell / columns);
            for (let dy = -1; dy <= 1; ++dy) {
                for (let dx = -1; dx <= 1; ++dx) {
                    const c2 = column + dx;
                    const r2 = row + dy;
                    if ((dx || dy) && c2 >= 0 && c2 < columns && r2 >= 0 && r2 < rows) {
                        const next = r2 * columns + c2;
                        const through = cost[cell] + (dx && dy ? Math.SQRT2 : 1) * size;
                        if (!blocked[next] && through < cost[next]) {
                            cost[next] = through;
                            from[next] = cell;
                            push(through + estimate(next), next);
                        }
                    }
                }
            }
        }
        if (!done[goal]) {
            return undefined;
        }
        const cells = [];
        for (let cell = goal; cell !== start; cell = from[cell]) {
            cells.push(centre(cell));
        }
        const way = [a].concat(cells.reverse().slice(0, -1), [b]);
        // Few straight pieces: from each corner on along the way for as
        // long as the corner still sees the next point of it.
        const route = [a];
        for (let i = 0; i < way.length - 1;) {
            let j = i + 1;
            while (j + 1 < way.length && clear(way[i], way[j + 1])) {
                ++j;
            }
            route.push(way[j]);
            i = j;
        }
        return route;
    }

    // Path data of cubic pieces (as Graphviz writes edges) along a polyline.
    function polylineData(points) {
        let d = 'M' + points[0].x.toFixed(2) + ',' + points[0].y.toFixed(2);
        for (let i = 1; i < points.length; ++i) {
            const a = points[i - 1];
            const b = points[i];
            const at = (t) => (a.x + (b.x - a.x) * t).toFixed(2) + ',' + (a.y + (b.y - a.y) * t).toFixed(2);
            d += 'C' + at(1 / 3) + ' ' + at(2 / 3) + ' ' + at(1);
        }
        return d;
    }

    // Boxes filed in a grid of `cell`-sized squares, so that asking whether
    // a box is free looks only at its neighbours.
    function boxGrid(cell) {
        const size = cell || 64;
        const grid = new Map();
        const cells = (box) => {
            const keys = [];
            for (let gx = Math.floor(box.x / size); gx <= Math.floor((box.x + box.width) / size); ++gx) {
                for (let gy = Math.floor(box.y / size); gy <= Math.floor((box.y + box.height) / size); ++gy) {
                    keys.push(gx + ',' + gy);
                }
            }
            return keys;
        };
        return {
            add(box) {
                for (const key of cells(box)) {
                    if (!grid.has(key)) {
                        grid.set(key, []);
                    }
                    grid.get(key).push(box);
                }
            },
            free(box) {
                return cells(box).every((key) => !(grid.get(key) || []).some((other) => boxesOverlap(box, other)));
            },
        };
    }

    // Labels placed by priority: each item, in the order given, takes the
    // first of its candidate boxes that overlaps no obstacle and no box taken
    // before it, or none at all. Returns each item's box index, or -1.
    // `obstacles` is a list of boxes or a boxGrid of them (made once, for
    // obstacles that stay put).
    function placeLabels(items, obstacles, cell) {
        let fixed = obstacles;
        if (Array.isArray(obstacles)) {
            fixed = boxGrid(cell);
            obstacles.forEach((box) => fixed.add(box));
        }
        const taken = boxGrid(cell);
        return items.map((boxes) => {
            const index = boxes.findIndex((box) => fixed.free(box) && taken.free(box));
            if (index >= 0) {
                taken.add(boxes[index]);
            }
            return index;
        });
    }

    return {
        FORWARD, BACKWARD, shownId, vertexOf, carriesFlow, roomAlong, roomBack, roomOf, placeLabels, boxGrid, detour, polylineData, segmentHit, parseExactJson, grouped, createModel, initialFlows, pathDelta, flowsAt, pathHops,
        pathText, bottleneckHop, bottleneckText, residualDistances, foldList, calledBy, sideIds, cutSum,
        stepTexts, residualText, edgeInfo, vertexInfo, keyAction, fitView, zoomAt, linePoints,
        alongLine, shiftedLine, boxesOverlap, practiceUnavailable, pickedPath, checkPractice,
        practiceComparison, tallyText, roomUpdates, checkRoomUpdates, reachedWithArcs, cutCapacityOf,
        checkCut, edgeEntryText, walkTo,
    };
})();

if (typeof module === 'object' && module && module.exports) {
    module.exports = MaxflowModel;
}
