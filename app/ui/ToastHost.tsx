import { useSyncExternalStore } from "react";
import type { ToastQueue } from "../store/registries/toasts";
import { ToastStack } from "./ToastStack";

export interface ToastHostProps {
  queue: ToastQueue;
  /** The dispatcher's undo list (newest last) and its change notifications. */
  undoList: () => readonly string[];
  subscribeUndo: (listener: () => void) => () => void;
  undo: (txId: string) => void;
  undoShortcut?: string;
}

/** Connects the store's toast queue and undo list to the toast stack. */
export function ToastHost({ queue, undoList, subscribeUndo, undo, undoShortcut }: ToastHostProps) {
  const toasts = useSyncExternalStore(queue.subscribe, queue.list);
  // The newest undoable transaction decides which Undo button is live.
  const newest = useSyncExternalStore(subscribeUndo, () => undoList().at(-1));
  return (
    <ToastStack
      toasts={toasts}
      canUndo={(tx) => tx === newest}
      onUndo={(toast) => {
        queue.close(toast.id as number);
        if (toast.undoTx !== undefined) undo(toast.undoTx);
      }}
      onClose={(id) => queue.close(id as number)}
      onPause={(id, reason) => queue.pause(id as number, reason)}
      onResume={(id, reason) => queue.resume(id as number, reason)}
      undoShortcut={undoShortcut}
    />
  );
}
