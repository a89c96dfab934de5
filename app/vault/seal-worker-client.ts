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

/** How long one priming slice may keep the page's thread, in milliseconds. */
const PRIME_SLICE_MS = 8;
/** Priming waits this long after an unlock, so the first screen paints first. */
const PRIME_DELAY_MS = 1000;

type Schedule = (run: () => void, first: boolean) => void;

/** Idle moments where the engine has them, short timers elsewhere. */
const idleSchedule: Schedule = (run, first) => {
  const idle = (globalThis as { requestIdleCallback?: (cb: () => void, o: { timeout: number }) => number })
    .requestIdleCallback;
  if (first) setTimeout(run, PRIME_DELAY_MS);
  else if (typeof idle === "function") idle(run, { timeout: 500 });
  else setTimeout(run, 20);
};

export interface SealingWorker {
  (request: SealRequest): Promise<SealResult>;
  /**
   * Sends the worker the texts of an opened content's entries in small slices while the
   * page is idle, so the first save after an unlock posts only what changed. Returns a
   * function that stops it (lock, close).
   */
  prime(content: unknown): () => void;
}

export function sealingWorker(options: {
  kind: string;
  start: () => WorkerLike;
  /** Seals and writes in the page. */
  fallback: (request: SealRequest) => Promise<SealResult>;
  schedule?: Schedule;
  now?: () => number;
  /** Told when a priming run has sent every entry (benchmarks wait for it). */
  onPrimed?: () => void;
}): SealingWorker {
  const schedule = options.schedule ?? idleSchedule;
  const now = options.now ?? (() => performance.now());
  let priming = 0;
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
    if (answer.ok)
      waiting.resolve({ sealed: null, version: answer.version, base: answer.base, bytes: answer.bytes });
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

  function prime(content: unknown): () => void {
    const run = ++priming;
    const step = () => {
      if (run !== priming) return;
      if (worker === undefined) worker = begin();
      const target = worker;
      if (target === null) return;
      const end = now() + PRIME_SLICE_MS;
      const { added, done } = writer.prime(content, () => now() < end);
      if (added.length > 0) {
        try {
          target.postMessage({ hold: added }, []);
        } catch {
          // Saves seal in the page from now on, so the texts' absence there is harmless.
          retire();
          return;
        }
      }
      if (!done) schedule(step, false);
      else options.onPrimed?.();
    };
    schedule(step, true);
    return () => {
      if (run === priming) priming++;
    };
  }

  const seal = (request: SealRequest): Promise<SealResult> => {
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
  return Object.assign(seal, { prime });
}
