// Carries messages between objects.js and the host. It runs in a script world that the page cannot see into.

const documentId = crypto.getRandomValues(new Uint32Array(4)).join("-");
const waiting = [];
let post = message => waiting.push(message);

if (location.origin !== "null" && location.origin === new URL(host.address).origin)
    window.addEventListener("vellum-to-host", event => post(String(event.detail)));

// Every document announces itself, trusted or not: that is what ends the objects of the one before.
new QWebChannel(qt.webChannelTransport, ({objects: {channel}}) => {
    channel.ToPage.connect((addressee, message) => {
        if (addressee === documentId)
            window.dispatchEvent(new CustomEvent("vellum-to-page", {detail: message}));
    });
    channel.Open(documentId);
    post = message => channel.Post(documentId, message);
    waiting.splice(0).forEach(post);
});
