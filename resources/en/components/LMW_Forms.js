// Enciphers the passwords of a form before it is sent. The boxes they are typed in have no name, so they stay behind.
"use strict";

// The same algorithm and constants as the server's cipher.
function EncryptString(text, key) {
  const [k1, k2, k3, k4] = [[251, 3], [241, 5], [239, 7], [233, 11]].map(([modulus, addend]) => key % modulus + addend);
  const mix = (code, subKey) => code * subKey % 256;
  const codes = Array.from(text, character => character.charCodeAt(0));
  const last = codes.length - 1;

  for (let i = 1; i <= last; i++)
    codes[i] ^= mix(codes[i - 1], k1) ^ codes[i - 1];
  for (let i = last - 1; i >= 0; i--)
    codes[i] ^= mix(codes[i + 1], k2) ^ codes[i + 1];
  for (let i = 2; i <= last; i++)
    codes[i] ^= mix(codes[i - 1], k3) ^ codes[i - 2];
  for (let i = last - 2; i >= 0; i--)
    codes[i] ^= mix(codes[i + 1], k4) ^ codes[i + 2];
  return codes.map(code => code.toString(16).toUpperCase().padStart(2, "0")).join("");
}

// The key is the session's, and the session that sent the form may have ended since. So the form's page is asked again.
async function currentKey(form) {
  const address = new URL(form.action);
  address.searchParams.delete("WCE");
  const html = await fetch(address).then(answer => answer.text(), () => "");
  const currentForm = new DOMParser().parseFromString(html, "text/html").querySelector("form[data-key]");
  return Number((currentForm ?? form).dataset.key);
}

async function sendEnciphered(event) {
  event.preventDefault();
  const form = event.target;
  const boxes = Array.from(form.querySelectorAll("[data-field]"));

  const unfit = boxes.find(box => /[^\x00-\xFF]/.test(box.value));
  if (unfit) {
    document.getElementById("message").textContent =
      "A password can hold only Western European letters, digits and punctuation. This one holds another character.";
    unfit.select();
    return;
  }

  // A login renews the session's cookie, so the same form sent a second time would arrive as a stranger's.
  form.querySelector("button").disabled = true;
  const passwords = boxes.map(box => [box.dataset.field, box.value]);
  const key = await currentKey(form);
  for (const [field, password] of passwords)
    form.elements[field].value = EncryptString(password, key);
  form.submit();
}

for (const form of document.querySelectorAll("form[data-key]")) {
  form.addEventListener("submit", sendEnciphered);
  form.addEventListener("input", () => form.querySelector("button").disabled = false);
}
