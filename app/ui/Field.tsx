import { useId, type ReactNode } from "react";

/** Spread onto the input, select or text area the field labels. */
export interface FieldControlProps {
  id: string;
  "aria-describedby": string | undefined;
  "aria-invalid": true | undefined;
}

export interface FieldProps {
  label: ReactNode;
  /** A quiet word after the label, such as "Optional"; kept out of the control's name. */
  note?: string;
  hint?: ReactNode;
  /** The message of the last failed check; marks the control invalid. */
  error?: string;
  className?: string;
  children: (control: FieldControlProps) => ReactNode;
}

/**
 * A label, one control, an optional hint and an optional error. The control is
 * described by the hint and the error, and is marked invalid while there is an error.
 */
export function Field({ label, note, hint, error, className, children }: FieldProps) {
  const id = useId();
  const hintId = `${id}-hint`;
  const errorId = `${id}-error`;
  const describedBy = [hint ? hintId : "", error ? errorId : ""].filter(Boolean).join(" ");
  return (
    <div className={className ? `field ${className}` : "field"}>
      <div className="field-head">
        <label htmlFor={id} className="field-label">
          {label}
        </label>
        {note ? <span className="field-note">{note}</span> : null}
      </div>
      {children({
        id,
        "aria-describedby": describedBy || undefined,
        "aria-invalid": error ? true : undefined,
      })}
      {hint ? (
        <p id={hintId} className="field-hint">
          {hint}
        </p>
      ) : null}
      {error ? (
        <p id={errorId} className="field-error">
          {error}
        </p>
      ) : null}
    </div>
  );
}
