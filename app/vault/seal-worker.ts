// The sealing worker: encodes, encrypts and writes the vault away from the page's
// thread, so a save of a large vault never freezes the window. It holds its own
// connection to the vault database; the key arrives by structured clone (still
// non-extractable). Started by `sealingWorker` (seal-worker-client.ts).
import { answerSealRequest, type SealMessage } from "./seal-worker-core";

const scope = globalThis as unknown as {
  postMessage(message: unknown): void;
  addEventListener(type: "message", listener: (event: MessageEvent<SealMessage>) => void): void;
};

scope.addEventListener("message", (event) => {
  void answerSealRequest(event.data).then((answer) => scope.postMessage(answer));
});
scope.postMessage({ ready: true });
