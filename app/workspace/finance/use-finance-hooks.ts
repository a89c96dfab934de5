// The finance screens' two edges: running an operation quietly with its message
// on failure, and keeping a review guard in the window's unsaved-work list.
import { useCallback, useEffect, useRef } from "react";
import { useDispatch, useUnsavedWork } from "../state/runtime-context";
import type { AppOpArgs, AppOpName } from "../state/op-args";

/**
 * Runs an operation, by default without its toast; resolves to null on success, else
 * the failure's message ("" when none). `withToast` keeps the operation's own toast,
 * whose Undo button is then the way back.
 */
export function useRunOperation(): <K extends AppOpName>(
  name: K,
  args: AppOpArgs[K],
  options?: { withToast?: boolean },
) => Promise<string | null> {
  const dispatch = useDispatch();
  return useCallback(
    async <K extends AppOpName>(name: K, args: AppOpArgs[K], options?: { withToast?: boolean }) => {
      const done = await dispatch(name, args, { quiet: !options?.withToast, errors: "caller" });
      return done.ok ? null : done.cancelled ? "" : done.error.message;
    },
    [dispatch],
  );
}

export interface GuardDef {
  dirty: () => boolean;
  save: () => Promise<void>;
  discard: () => void;
}

/** Registers one unsaved-work entry for the screen's life; it always reads the latest callbacks. */
export function useUnsavedGuard(title: string, def: GuardDef): void {
  const unsavedWork = useUnsavedWork();
  const latest = useRef(def);
  const handle = useRef<{ changed(): void } | null>(null);
  useEffect(() => {
    latest.current = def;
    handle.current?.changed();
  });
  useEffect(() => {
    const registered = unsavedWork.register({
      title,
      dirty: () => latest.current.dirty(),
      // Leaving saves every entry; a clean screen has nothing to refuse.
      save: () => (latest.current.dirty() ? latest.current.save() : Promise.resolve()),
      discard: () => latest.current.discard(),
    });
    handle.current = registered;
    return () => {
      handle.current = null;
      registered.detach();
    };
  }, [unsavedWork, title]);
}

/** A new record id. */
export function newNoteId(): string {
  return `note:${crypto.randomUUID()}`;
}
