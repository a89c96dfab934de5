// The toast queue as plain logic; the UI renders `list()` and forwards hover/focus.
//
//   const toasts = createToastQueue();            // timers injectable for tests
//   const id = toasts.show({ text: "Deleted Rent", name: "Rent", undoTx: entry.txId });
//   toasts.pause(id, "hover"); toasts.resume(id, "hover");
//   undoEnabled(toast, undoList)                 // only for the newest undo entry

export const TOAST_MS = 6000;
export const MIN_RESUME_MS = 800;
export const MAX_TOASTS = 3;

export interface ToastAction {
  label: string;
  run: () => void;
}

export interface Toast {
  id: number;
  text: string;
  /** Part of the text to emphasise; kept only when the text contains it. */
  name?: string;
  /** Transaction the Undo button would undo. */
  undoTx?: string;
  action?: ToastAction;
  tone: "info" | "error";
}

export interface ToastOptions {
  text: string;
  name?: string;
  undoTx?: string;
  action?: ToastAction;
  tone?: "info" | "error";
  /** Milliseconds before it closes; 6,000 unless asked otherwise. */
  duration?: number;
}

export interface Timers {
  now(): number;
  set(fn: () => void, ms: number): unknown;
  clear(handle: unknown): void;
}

const realTimers: Timers = {
  now: () => Date.now(),
  set: (fn, ms) => setTimeout(fn, ms),
  clear: (h) => clearTimeout(h as ReturnType<typeof setTimeout>),
};

interface Running {
  toast: Toast;
  deadline: number;
  remaining: number;
  handle: unknown;
  pausedBy: Set<string>;
}

export interface ToastQueue {
  show(options: ToastOptions): number;
  close(id: number): void;
  pause(id: number, reason?: string): void;
  resume(id: number, reason?: string): void;
  list(): readonly Toast[];
  subscribe(listener: () => void): () => void;
}

export function undoEnabled(toast: Toast, undoList: readonly string[]): boolean {
  return toast.undoTx !== undefined && undoList.length > 0 && undoList[undoList.length - 1] === toast.undoTx;
}

export function createToastQueue(timers: Timers = realTimers): ToastQueue {
  let running: Running[] = [];
  let snapshot: readonly Toast[] = [];
  let nextId = 1;
  const listeners = new Set<() => void>();
  const emit = () => {
    snapshot = running.map((r) => r.toast);
    for (const l of [...listeners]) l();
  };
  const arm = (r: Running, ms: number) => {
    r.deadline = timers.now() + ms;
    r.remaining = ms;
    r.handle = timers.set(() => queue.close(r.toast.id), ms);
  };
  const queue: ToastQueue = {
    show(options) {
      const toast: Toast = { id: nextId++, text: options.text, tone: options.tone ?? "info" };
      if (options.name && options.text.includes(options.name)) toast.name = options.name;
      if (options.undoTx !== undefined) toast.undoTx = options.undoTx;
      if (options.action) toast.action = options.action;
      const r: Running = { toast, deadline: 0, remaining: 0, handle: undefined, pausedBy: new Set() };
      arm(r, options.duration ?? TOAST_MS);
      running.push(r);
      while (running.length > MAX_TOASTS) {
        const oldest = running.shift()!;
        timers.clear(oldest.handle);
      }
      emit();
      return toast.id;
    },
    close(id) {
      const r = running.find((x) => x.toast.id === id);
      if (!r) return;
      timers.clear(r.handle);
      running = running.filter((x) => x !== r);
      emit();
    },
    pause(id, reason = "hover") {
      const r = running.find((x) => x.toast.id === id);
      if (!r) return;
      if (r.pausedBy.size === 0) {
        timers.clear(r.handle);
        r.handle = undefined;
        r.remaining = Math.max(0, r.deadline - timers.now());
      }
      r.pausedBy.add(reason);
    },
    resume(id, reason = "hover") {
      const r = running.find((x) => x.toast.id === id);
      if (!r || !r.pausedBy.delete(reason) || r.pausedBy.size > 0) return;
      arm(r, Math.max(r.remaining, MIN_RESUME_MS));
    },
    list: () => snapshot,
    subscribe(listener) {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
  };
  return queue;
}
