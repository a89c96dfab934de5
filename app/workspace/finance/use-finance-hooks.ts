// The finance screens' edge: running an operation quietly with its message on failure.
import { useCallback } from "react";
import { useDispatch } from "../state/runtime-context";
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

/** A new record id. */
export function newNoteId(): string {
  return `note:${crypto.randomUUID()}`;
}
