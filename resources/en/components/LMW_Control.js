// Connects the Browser control with the session's login, and reports on it in the status bar.
"use strict";

const control = document.getElementById("Browser");
const connection = document.getElementById("connection");
const { project, user, password, server } = connection.dataset;
let connected = false;

// The state is "idle", "connecting", "connected" or "error".
function showStatus(state, text) {
  connection.dataset.state = state;
  document.getElementById("status").textContent = text;
  // Connecting a connected control would disconnect it.
  document.getElementById("connect").hidden = connected || state === "connecting";
  document.getElementById("dismiss").hidden = !connected || state !== "error";
}

function showConnected() {
  showStatus("connected", `Connected to ${project} on ${server} as ${user}.`);
}

function isHosted() {
  return typeof control.Connect === "function";
}

function explainMissingControl() {
  control.hidden = connection.hidden = true;
  document.getElementById("viewer-command").textContent = `vellum-viewer ${location.origin}/`;
  document.getElementById("no-control").hidden = false;
}

async function BrowserConnect() {
  if (!isHosted() || connected)
    return;
  showStatus("connecting", `Connecting to ${server}…`);
  try {
    connected = (await control.Connect(`${project},${user},0,${password}`, server, true, 30000)) === true;
  } catch (error) {
    showStatus("error", `Could not connect: ${error.message ?? error}`);
  }
  if (connected)
    showConnected();
  else if (connection.dataset.state !== "error")
    showStatus("error", `Could not connect to ${server}.`);
}

control.addEventListener("Error", event => {
  const [, description] = event.detail;
  showStatus("error", connected ? description : `Could not connect: ${description}`);
});
document.getElementById("connect").addEventListener("click", BrowserConnect);
document.getElementById("dismiss").addEventListener("click", showConnected);
// Leaving the page ends the control and its open favourites, so the help gets a window of its own.
document.querySelector(".to-help")?.setAttribute("target", "_blank");
window.addEventListener("load", () => isHosted() || explainMissingControl());
