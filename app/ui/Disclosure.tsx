import { useId, useState, type ReactNode } from "react";
import { Icon } from "./icons";

export interface DisclosureProps {
  /** The button's text, such as "Memo" or "View chart data". */
  title: string;
  /** A quiet word after the title, such as "Optional". */
  note?: string;
  /** Uncontrolled start state. */
  defaultOpen?: boolean;
  /** Controlled state; give onOpenChange with it. */
  open?: boolean;
  onOpenChange?: (open: boolean) => void;
  className?: string;
  children: ReactNode;
}

/**
 * A button that shows and hides one region. The region stays in the document while
 * closed (hidden), so form fields inside keep their values.
 */
export function Disclosure({
  title,
  note,
  defaultOpen = false,
  open,
  onOpenChange,
  className,
  children,
}: DisclosureProps) {
  const regionId = useId();
  const buttonId = useId();
  const [ownOpen, setOwnOpen] = useState(defaultOpen);
  const isOpen = open ?? ownOpen;
  return (
    <div className={className ? `disclosure ${className}` : "disclosure"}>
      <button
        type="button"
        id={buttonId}
        className="disclosure-button"
        aria-expanded={isOpen}
        aria-controls={regionId}
        onClick={() => {
          if (open === undefined) setOwnOpen(!isOpen);
          onOpenChange?.(!isOpen);
        }}
      >
        <Icon name="cr" size={14} className="disclosure-chevron" />
        <span>{title}</span>
        {note ? <span className="disclosure-note">{note}</span> : null}
      </button>
      <div
        id={regionId}
        role="region"
        aria-labelledby={buttonId}
        className="disclosure-region"
        hidden={!isOpen}
      >
        {children}
      </div>
    </div>
  );
}
