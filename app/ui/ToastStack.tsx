import type { ReactNode } from "react";
import { Icon } from "./icons";

export interface ToastView {
  id: string | number;
  text: string;
  /** A part of the text to emphasise; ignored when the text does not contain it. */
  name?: string;
  tone?: "error" | "info";
  /** The transaction the Undo button would undo. */
  undoTx?: string;
  action?: { label: string; run: () => void };
}

export type PauseReason = "pointer" | "focus";

export interface ToastStackProps {
  /** Oldest first; the queue already keeps at most three. */
  toasts: readonly ToastView[];
  /** Undo is enabled only while this says the change is still the newest undoable one. */
  canUndo: (txId: string) => boolean;
  onUndo: (toast: ToastView) => void;
  onClose: (id: ToastView["id"]) => void;
  /**
   * Pointing at or focusing a toast pauses its countdown; leaving resumes it. The two are
   * separate reasons: a toast that keeps focus stays paused when the pointer leaves.
   */
  onPause: (id: ToastView["id"], reason: PauseReason) => void;
  onResume: (id: ToastView["id"], reason: PauseReason) => void;
  undoShortcut?: string;
}

function emphasised(text: string, name: string | undefined): ReactNode {
  if (!name) return text;
  const at = text.indexOf(name);
  if (at < 0) return text;
  return (
    <>
      {text.slice(0, at)}
      <strong>{name}</strong>
      {text.slice(at + name.length)}
    </>
  );
}

/** Renders the toast queue. Timing lives in the queue; this only reports hover and focus. */
export function ToastStack({
  toasts,
  canUndo,
  onUndo,
  onClose,
  onPause,
  onResume,
  undoShortcut,
}: ToastStackProps) {
  return (
    <section className="layer layer-tooltip toast-stack" aria-label="Notifications">
      <div className="toast-list">
        {toasts.map((toast) => (
          <div
            key={toast.id}
            className={toast.tone === "error" ? "toast toast-error" : "toast"}
            role={toast.tone === "error" ? "alert" : "status"}
            onMouseEnter={() => onPause(toast.id, "pointer")}
            onMouseLeave={() => onResume(toast.id, "pointer")}
            onFocus={() => onPause(toast.id, "focus")}
            onBlur={(event) => {
              // Moving between the toast's own buttons keeps it paused.
              if (!event.currentTarget.contains(event.relatedTarget as Node | null))
                onResume(toast.id, "focus");
            }}
          >
            {toast.tone === "error" ? <Icon name="alert" className="toast-icon" /> : null}
            <span className="toast-text">{emphasised(toast.text, toast.name)}</span>
            {toast.undoTx !== undefined ? (
              <button
                type="button"
                className="toast-button"
                disabled={!canUndo(toast.undoTx)}
                onClick={() => onUndo(toast)}
              >
                Undo
                {undoShortcut ? <kbd className="toast-kbd">{undoShortcut}</kbd> : null}
              </button>
            ) : null}
            {toast.action ? (
              <button type="button" className="toast-button" onClick={toast.action.run}>
                {toast.action.label}
              </button>
            ) : null}
            <button
              type="button"
              className="toast-close"
              aria-label="Dismiss notification"
              onClick={() => onClose(toast.id)}
            >
              <Icon name="x" size={14} />
            </button>
          </div>
        ))}
      </div>
    </section>
  );
}
