// Turns the page's <object classid="clsid:..."> elements into stand-ins for the host's objects, and reports where they
// are. docs/script-interface.md describes what the page sees.
"use strict";

if (location.origin !== new URL(host.address).origin)
    return;

const standIns = new Map(); // by handle
const handles = new WeakMap(); // by stand-in
const placements = new Map(); // by element: what was last reported
const openRequests = new Map();
let lastNumber = 0;

function send(message) {
    window.dispatchEvent(new CustomEvent("vellum-to-host", {detail: JSON.stringify(message)}));
}

function request(message) {
    return new Promise((resolve, reject) => {
        openRequests.set(++lastNumber, {resolve, reject});
        send({...message, request: lastNumber});
    });
}

window.addEventListener("vellum-to-page", ({detail}) => {
    const message = JSON.parse(detail);
    if (message.event) {
        const event = new CustomEvent(message.event, {detail: message.arguments.map(decode)});
        standIns.get(message.handle)?.dispatchEvent(event);
        return;
    }
    const caller = openRequests.get(message.answers);
    openRequests.delete(message.answers);
    if (message.error)
        caller?.reject(Object.assign(new Error(message.error.description), message.error));
    else
        caller?.resolve(decode(message.result));
});

// An empty object stands for undefined, and an array for whatever the host cannot take.
function encode(value) {
    if (value === undefined)
        return {};
    if (value === null || ["boolean", "number", "string"].includes(typeof value))
        return value;
    return handles.has(value) ? {handle: handles.get(value)} : [];
}

function decode(value) {
    if (value === null || typeof value !== "object")
        return value;
    if (!value.handle)
        return undefined;
    return standIns.get(value.handle) ?? makeStandIn({}, value.handle, value.members);
}

function makeStandIn(object, handle, members) {
    const ask = (action, member, values) => request({action, handle, member, arguments: values.map(encode)});
    for (const name of members.methods) {
        object[name] = (...values) => {
            while (values.length && values.at(-1) === undefined)
                values.pop();
            return ask("call", name, values);
        };
    }
    for (const name of members.properties) {
        Object.defineProperty(object, name, {
            configurable: true,
            get: () => ask("call", name, []),
            set: value => ask("set", name, [value]),
        });
    }
    standIns.set(handle, object);
    handles.set(object, handle);
    return object;
}

function attach(element) {
    const classId = /^clsid:\{?([-0-9a-f]{36})\}?$/.exec(element.getAttribute("classid").trim().toLowerCase())?.[1];
    if (!host.classes[classId])
        return;

    const parameters = {};
    for (const parameter of element.querySelectorAll(":scope > param[name]"))
        parameters[parameter.getAttribute("name")] = parameter.getAttribute("value") ?? "";

    // To the engine this is an object that failed to load, and as inline text it would ignore its width and height.
    if (getComputedStyle(element).display === "inline")
        element.style.display = "inline-block";

    const handle = ++lastNumber;
    makeStandIn(element, handle, host.classes[classId]);
    placements.set(element, "");
    sizes.observe(element);
    request({action: "create", handle, classId, parameters});
}

function detach(element) {
    const handle = handles.get(element);
    placements.delete(element);
    standIns.delete(handle);
    sizes.unobserve(element);
    send({action: "destroy", handle});
}

// What is left of a box inside the window and inside each ancestor that cuts off its content.
function visiblePart(element, box) {
    if (getComputedStyle(element).visibility !== "visible")
        return [0, 0, 0, 0];

    const limits = [box, new DOMRect(0, 0, visualViewport.width, visualViewport.height)];
    for (let outer = element.parentElement; outer && outer !== document.body; outer = outer.parentElement) {
        if (getComputedStyle(outer).overflow !== "visible") {
            const {left, top} = outer.getBoundingClientRect();
            limits.push(new DOMRect(left + outer.clientLeft, top + outer.clientTop, outer.clientWidth,
                                    outer.clientHeight));
        }
    }
    const edges = side => limits.map(limit => limit[side]);
    return [Math.max(...edges("left")), Math.max(...edges("top")), Math.min(...edges("right")),
            Math.min(...edges("bottom"))];
}

function placeAll() {
    for (const [element, reported] of placements) {
        const box = element.getBoundingClientRect();
        const place = {element: [box.left, box.top, box.right, box.bottom], visible: visiblePart(element, box)};
        const current = JSON.stringify([place, devicePixelRatio]);
        if (current !== reported) {
            placements.set(element, current);
            send({action: "place", handle: handles.get(element), ...place});
        }
    }
}

function followDocument() {
    for (const element of document.querySelectorAll("object[classid]")) {
        if (!placements.has(element))
            attach(element);
    }
    placeAll();
    [...placements.keys()].filter(element => !element.isConnected).forEach(detach);
}

const sizes = new ResizeObserver(placeAll);

// Not earlier, or an element would be seen before its parameters are parsed.
document.addEventListener("DOMContentLoaded", () => {
    followDocument();
    new MutationObserver(followDocument).observe(document, {subtree: true, childList: true, attributes: true});
    window.addEventListener("scroll", placeAll, {capture: true, passive: true});
    window.addEventListener("resize", placeAll);
    // No event tells of an element that is only pushed along, by a late picture or an animation.
    setInterval(placeAll, 250);
});
