import { useId, useRef, type ReactNode } from "react";
import { Dialog } from "./Dialog";

export interface ConfirmDialogProps {
  title: string;
  message: ReactNode;
  confirmLabel: string;
  cancelLabel?: string;
  /** Destructive confirmations get the danger style. */
  danger?: boolean;
  onConfirm: () => void;
  onCancel: () => void;
}

/** A yes/no question. "Cancel" takes the focus first, so a stray Enter never confirms. */
export function ConfirmDialog({
  title,
  message,
  confirmLabel,
  cancelLabel = "Cancel",
  danger = false,
  onConfirm,
  onCancel,
}: ConfirmDialogProps) {
  const cancelButton = useRef<HTMLButtonElement>(null);
  const messageId = useId();
  return (
    <Dialog
      title={title}
      onCancel={onCancel}
      onConfirm={onConfirm}
      initialFocus={cancelButton}
      tone={danger ? "danger" : "default"}
      describedBy={messageId}
    >
      <div id={messageId} className="dialog-text">
        {message}
      </div>
      <div className="dialog-actions">
        <button ref={cancelButton} type="button" className="button" onClick={onCancel}>
          {cancelLabel}
        </button>
        <button
          type="button"
          className={danger ? "button button-danger" : "button button-primary"}
          onClick={onConfirm}
        >
          {confirmLabel}
        </button>
      </div>
    </Dialog>
  );
}
