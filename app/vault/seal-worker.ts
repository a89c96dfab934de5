// The sealing worker: encodes, encrypts and writes the vault away from the page's
// thread, so a save of a large vault never freezes the window. It holds its own
// connection to the vault database; the key arrives by structured clone (still
// non-extractable). Started by `sealingWorker` (seal-worker-client.ts).
import { answerSealRequest, holdPieces, type HoldMessage, type SealMessage } from "./seal-worker-core";

const scope = globalThis as unknown as {
  postMessage(message: unknown): void;
  addEventListener(type: "message", listener: (event: MessageEvent<SealMessage | HoldMessage>) => void): void;
};

scope.addEventListener("message", (event) => {
  const data = event.data;
  // Messages are handled in order, so held texts are in place before the next save reads.
  if ("hold" in data) holdPieces(data);
  else void answerSealRequest(data).then((answer) => scope.postMessage(answer));
});
scope.postMessage({ ready: true });
