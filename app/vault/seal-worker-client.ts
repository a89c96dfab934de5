// The page's side of the sealing worker: one worker per window, started on the first
// save; requests and answers are matched by id. Where no worker can run (no Worker,
// the script refused, a key that cannot be posted) the vault is sealed in the page,
// as it always was; a worker that fails after it started fails its pending saves.
import { PieceWriter } from "./content-pieces";
import type { SealAnswer } from "./seal-worker-core";
import { SAVE_FAILED_MESSAGE, type SealRequest, type SealResult } from "./vault-db";

export interface WorkerLike {
  postMessage(message: unknown, transfer: Transferable[]): void;
  terminate(): void;
  onmessage: ((event: MessageEvent) => void) | null;
  onerror: ((event: ErrorEvent) => void) | null;
}

interface Pending {
  request: SealRequest;
  resolve(result: SealResult): void;
  reject(error: Error): void;
}

export function sealingWorker(options: {
  kind: string;
  start: () => WorkerLike;
  /** Seals and writes in the page. */
  fallback: (request: SealRequest) => Promise<SealResult>;
}): (request: SealRequest) => Promise<SealResult> {
  let worker: WorkerLike | null | undefined;
  let ready = false;
  let nextId = 1;
  const pending = new Map<number, Pending>();
  const writer = new PieceWriter();

  function retire(): void {
    try {
      worker?.terminate();
    } catch {
      // Already gone.
    }
    worker = null;
  }

  function settle(answer: SealAnswer): void {
    const waiting = pending.get(answer.id);
    if (!waiting) return;
    pending.delete(answer.id);
    if (answer.ok) waiting.resolve({ sealed: null, version: answer.version });
    else if (answer.notStarted) options.fallback(waiting.request).then(waiting.resolve, waiting.reject);
    else waiting.reject(new Error(answer.message));
  }

  function failAll(): void {
    // Before the worker ran, nothing of these requests was written: seal them here.
    // After it started, whether a write completed is unknown; the next save's
    // compare-and-swap finds out, so these report a failed save.
    const waiting = [...pending.values()];
    pending.clear();
    for (const p of waiting) {
      if (ready) p.reject(new Error(SAVE_FAILED_MESSAGE));
      else options.fallback(p.request).then(p.resolve, p.reject);
    }
  }

  function begin(): WorkerLike | null {
    try {
      const started = options.start();
      started.onmessage = (event: MessageEvent) => {
        const data = event.data as SealAnswer | { ready: true };
        if ("ready" in data) ready = true;
        else settle(data);
      };
      started.onerror = () => {
        retire();
        failAll();
      };
      return started;
    } catch {
      return null;
    }
  }

  return (request) => {
    if (worker === undefined) worker = begin();
    const target = worker;
    if (target === null) return options.fallback(request);
    const id = nextId++;
    return new Promise<SealResult>((resolve, reject) => {
      pending.set(id, { request, resolve, reject });
      try {
        // Only the layout and the changed entries' texts are posted: serialising and
        // posting the whole 20+ MiB text would block the page for as long as sealing did.
        const { content, ...rest } = request;
        const pieces = writer.write(content);
        const lists = pieces.segments.flatMap((s) => (typeof s === "string" ? [] : [s.buffer]));
        target.postMessage({ id, kind: options.kind, request: { ...rest, pieces } }, lists);
      } catch {
        // The key or the text could not be posted: this engine seals in the page.
        pending.delete(id);
        retire();
        options.fallback(request).then(resolve, reject);
      }
    });
  };
}
