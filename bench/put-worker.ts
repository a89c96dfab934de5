// The vault benchmark's second reference for the page's longest block: one IndexedDB put
// of the sealed text made from a worker, as the sealing worker writes. The text is handed
// over first, unmeasured, so the page's own copy of it is not counted.
import { openVaultDb } from "../app/vault/vault-db";

const scope = globalThis as unknown as {
  postMessage(message: unknown): void;
  addEventListener(type: "message", listener: (event: MessageEvent<{ text?: string }>) => void): void;
};

let held = "";
scope.addEventListener("message", (event) => {
  if (typeof event.data.text === "string") {
    held = event.data.text;
    scope.postMessage("held");
    return;
  }
  void openVaultDb("money").then((db) => {
    const tx = db.transaction("vault", "readwrite");
    tx.objectStore("vault").put(held, "floor");
    tx.oncomplete = () => {
      db.close();
      scope.postMessage("put");
    };
    tx.onabort = () => scope.postMessage("failed");
  });
});
