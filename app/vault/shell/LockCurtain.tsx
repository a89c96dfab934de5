export interface LockCurtainProps {
  message: string;
  onReturn: () => void;
}

/** Covers the workspace while it saves for a lock; a failure stays here with a way back. */
export function LockCurtain({ message, onReturn }: LockCurtainProps) {
  return (
    <div className="layer layer-dialog curtain">
      <div className="curtain-box">
        <p role="status" className="curtain-text">
          {message || "Saving and locking…"}
        </p>
        {message ? (
          <button type="button" className="button button-primary" onClick={onReturn} autoFocus>
            Return to your draft
          </button>
        ) : null}
      </div>
    </div>
  );
}
