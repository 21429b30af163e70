// The JPEG decoder: to be written.
